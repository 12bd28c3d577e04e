/*
 * Provides the life cycle that stages share. init reads settings, opens the model file through a
 * header parser, cuts its body into buffers and starts a predictor with them; process runs the
 * pre, main and post steps of the derived class over a temporary packet; uninit releases what init
 * made. The parser and predictor are owned raw pointers, reset to null whenever they are freed. A
 * stage that uses the predictor needs a successful init before process.
 */
#include "core/abstract_ability/abstract_ability.h"

#include <cstdlib>
#include <exception>

#include "core/abstract_ability/ability_json_config.h"
#include "core/abstract_ability/ability_list.h"
#include "core/logger/tav_logger.h"
#include "core/predictor/predictor_factory.h"
#include "core/utils/config_secrets.h"
#include "core/utils/model_header_parser.h"
#include "core/utils/model_key.h"

namespace qal_lunvek {

namespace {

// Decimal prefix of a header or option value as the C library reads it, without undefined
// behaviour on overflow: values beyond the int range saturate.
int parse_int_prefix(const std::string& text) {
    // Reading as long long leaves room to see an overflow: "5000000000" becomes 2147483647.
    // "12abc" gives 12, and text without leading digits gives 0.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int>(value);
}

// Only the exact text "true" counts; "True", "1" and a missing key all mean false.
bool is_exactly_true(const std::map<std::string, std::string>& params, const char* key) {
    auto it = params.find(key);
    return it != params.end() && it->second == "true";
}

}  // namespace

AbstractAbility::AbstractAbility(const std::string& ability_name) : BaseObject(ability_name) {
    TAV_DEBUG("[{}] Create ability {}", name, name);
}

// The derived part is already destroyed here, so this runs the uninit of this class even if a
// derived class has its own.
AbstractAbility::~AbstractAbility() { uninit(); }

AbstractAbility* AbstractAbility::create(const std::string& ability_name) {
    return AbilityList::create_ability(ability_name);
}

void AbstractAbility::destroy(AbstractAbility** p) {
    if (p != nullptr && *p != nullptr) delete *p;
}

// The body holds the model bytes first and the parameter bytes after them. If either length is
// below 1, the whole body becomes one buffer. A model length beyond the body is an error, but the
// parameter length is cut to what is left: a body of 100 with lengths 70 and 50 gives buffers of
// 70 and 30 bytes.
bool AbstractAbility::cut_model_buffers(const char* body, size_t body_size, int model_length, int params_length,
                                        std::vector<std::string>& buffers) {
    buffers.clear();
    if (params_length < 1 || model_length < 1) {
        buffers.emplace_back(body, body_size);
        return true;
    }
    const size_t model_bytes = static_cast<size_t>(model_length);
    if (model_bytes > body_size) {
        TAV_ERROR("model_len {} exceeds the model body of {} bytes", model_length, body_size);
        return false;
    }
    buffers.emplace_back(body, model_bytes);
    const size_t rest = body_size - model_bytes;
    const size_t params_bytes = std::min(rest, static_cast<size_t>(params_length));
    buffers.emplace_back(body + model_bytes, params_bytes);
    return true;
}

QALStatus AbstractAbility::init(const std::string& dir, const std::map<std::string, std::string>& params) {
    resource_dir = dir;
    // A repeated init starts afresh, so the objects of the previous one are freed before new ones
    // are made.
    if (predictor != nullptr) {
        TAV_WARN("Init ability warning: predictor is not empty, delet it");
        delete predictor;
        predictor = nullptr;
    }
    if (parser != nullptr) {
        delete parser;
        parser = nullptr;
    }
    // Created before the parameters are checked because the loop below passes settings straight
    // into it. If a later check fails, the object stays until uninit or the next init frees it.
    predictor = PredictorFactory::create_predictor();
    predictor->set_string_config("resource", dir);

    int threads = 1;
    int power_mode = 0;
    std::string model_path;
    for (const auto& entry : params) {
        if (entry.first == "threadnums") {
            threads = parse_int_prefix(entry.second);
        } else if (entry.first == "powermode") {
            power_mode = parse_int_prefix(entry.second);
        } else if (entry.first == "model") {
            model_path = dir + "/" + entry.second;
        } else if (is_secret_config_key(entry.first)) {
            continue;  // the model key goes to the model reader only
        } else {
            TAV_DEBUG("Set customer config \"{}:{}\"", entry.first, entry.second);
            // Keys without a branch of their own are forwarded as text, so "precision" or
            // "enablegpu" reaches the predictor here as a string and again below as a typed value.
            predictor->set_string_config(entry.first, entry.second);
        }
    }
    if (model_path.empty()) {
        TAV_ERROR("[{}] Init ability failed, couldn't found model name in params", name);
        return QAL_BAD_ARGUMENT;
    }

    ModelKey key;
    auto key_entry = params.find(model_key_config_name());
    // Preset for the case where the key is absent: the || then stops before from_hex runs, and the
    // message still has a reason to print.
    std::string key_error = "missing";
    if (key_entry == params.end() || !ModelKey::from_hex(key_entry->second, key, key_error)) {
        TAV_ERROR("[{}] Init ability failed, model key \"{}\": {}", name, model_key_config_name(), key_error);
        return QAL_MODEL_FILE_UNREADABLE;
    }
    parser = new ModelHeaderParser(model_path, key);
    const int parsed = parser->process();
    if (parsed != 0) {
        TAV_ERROR("[{}] Parse model \"{}\" failed, errno ({})", name, model_path, parsed);
        return QAL_MODEL_FILE_UNREADABLE;
    }

    std::string value;
    parser->get_header_value("model_len", value);
    if (!value.empty()) {
        model_len = parse_int_prefix(value);
        std::string params_value;
        parser->get_header_value("params_len", params_value);
        params_len = params_value.empty() ? 0 : parse_int_prefix(params_value);
    } else {
        // With -1, cut_model_buffers keeps the body in one piece, whatever params_len still holds
        // from before.
        model_len = -1;
    }
    TAV_DEBUG("model len : {}", model_len);
    TAV_DEBUG("params len : {}", params_len);

    std::vector<std::string> buffers;
    std::string encrypted;
    parser->get_header_value("encrypted", encrypted);
    if (ModelHeaderParser::get_is_encrypted(encrypted)) {
        TAV_DEBUG("[{}] Model is encrypted", name);
    } else {
        TAV_DEBUG("[{}] Model is not encrypted", name);
        const int64_t body_size = parser->body_size();
        // The sign is tested before the cast, since a negative size would turn into a huge size_t.
        // The buffers are copies and do not point into the parser's memory.
        if (body_size < 0 || !cut_model_buffers(parser->body_data(), static_cast<size_t>(body_size), model_len,
                                                params_len, buffers)) {
            TAV_ERROR("[{}] Parse model \"{}\" failed, body does not match its header", name, model_path);
            return QAL_MODEL_FILE_UNREADABLE;
        }
    }

    bool enable_gpu = is_exactly_true(params, "enablegpu");
    bool use_static = is_exactly_true(params, "usestatic");
    bool use_mkldnn = is_exactly_true(params, "usemkldnn");
    // Any text other than "int8" or "fp16", or no entry at all, keeps 0.
    int precision = 0;
    auto precision_entry = params.find("precision");
    if (precision_entry != params.end()) {
        if (precision_entry->second == "int8") precision = 1;
        else if (precision_entry->second == "fp16") precision = 2;
    }
    predictor->set_bool_config("enablegpu", enable_gpu);
    predictor->set_bool_config("usestatic", use_static);
    predictor->set_bool_config("usemkldnn", use_mkldnn);
    predictor->set_int_config("precision", precision);

    const int result = predictor->init_from_buffer(buffers, threads, power_mode);
    if (result == 0) return QAL_OK;
    // Code 5 keeps a status of its own; every other nonzero code is reported as a predictor init
    // failure.
    if (result == 5) return QAL_MODEL_READ_FAILED;
    TAV_ERROR("preditor init error \n");
    return QAL_PREDICTOR_INIT_FAILED;
}

QALStatus AbstractAbility::finish_init(const std::string& dir, const std::map<std::string, std::string>& params,
                                       bool log_params) {
    // The qualified name forces the base version; a plain init call could dispatch to a derived
    // override that itself calls finish_init, and recurse.
    const QALStatus status = AbstractAbility::init(dir, params);
    if (status != QAL_OK) {
        TAV_ERROR("[{}] Init abstractability failed, errno {}", name, static_cast<int>(status));
        return status;
    }
    if (log_params) log_init_params(name, params);
    return QAL_OK;
}

// Because both pointers are nulled, a second call does nothing, so an explicit uninit followed by
// the destructor is fine.
QALStatus AbstractAbility::uninit() {
    if (predictor != nullptr) {
        TAV_DEBUG("[{}] Ability uninit", name);
        delete predictor;
        predictor = nullptr;
    }
    if (parser != nullptr) {
        delete parser;
        parser = nullptr;
    }
    return QAL_OK;
}

// A null predictor only causes a warning, since a stage such as qrcode works without a model. The
// work packet lives for this one call and carries data between the steps. The first step that
// fails ends the call with its own status, so post_process, the only step given the output packet,
// runs only after the other two succeed.
QALStatus AbstractAbility::process(const PacketData& in, PacketData& out) {
    my_media::TimeRecoder timer("process", 189);
    if (predictor == nullptr) TAV_WARN("[{}] Process ability \"{}\" warn: predictor is null", name, name);
    TAV_TRACE("[{}] process ability \"{}\"", name, name);
    PacketData work;
    try {
        QALStatus status = pre_process(in, work);
        if (status != QAL_OK) {
            TAV_ERROR("[{}] Process ability \"{}\" error: pre process error", name, name);
            return status;
        }
        TAV_TRACE("[{}] Preprocess ability \"{}\" finish", name, name);
        status = process(work);
        if (status != QAL_OK) {
            TAV_ERROR("[{}] Process ability \"{}\" error: process error", name, name);
            return status;
        }
        status = post_process(work, out);
        if (status != QAL_OK) {
            TAV_ERROR("Process ability \"{}\" error: post process error", name);
            return status;
        }
        TAV_TRACE("[{}] Post ability \"{}\" finish", name, name);
    } catch (const std::exception& e) {
        TAV_ERROR("[{}] Process ability \"{}\" error: {}", name, name, e.what());
        return QAL_ABILITY_GENERIC_FAILURE;
    }
    return QAL_OK;
}

}  // namespace qal_lunvek

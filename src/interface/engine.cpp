/*
 * Keeps pipelines by name and runs image requests through them. Initialisation builds the plate
 * pipeline, reads the settings file and hands each pipeline its parameters. A request then has its
 * frames checked, turned into BGR where needed and packed for the pipeline, and the results are
 * mapped back to frame pixels. The flag for a failed init ties the two halves together, as
 * requests are turned away while it is set. Nothing here locks the pipeline table or the
 * conversion buffers, so calls on one engine must not overlap.
 */
#include "interface/engine.h"

#include <cerrno>
#include <memory>
#include <new>
#include <vector>

#include "core/image_process/image_utils_impl.h"
#include "core/image_process/result_frame_mapping.h"
#include "core/logger/tav_logger.h"
#include "core/pipeline/pipeline.h"
#include "interface/configure_ini.h"

namespace qal_lunvek {

namespace {
const char* const kPlatePipeline = "zazavezaz";
const char* const kPlateAbilities[] = {"maindetect", "mainclassify", "direct",    "quality",   "risk",
                                       "head",       "linedetect",   "qrcode",    "platecolor", "linerecga",
                                       "linerecgb",  "linerecgc",    "postprocess"};
constexpr int32_t kMinSide = 5;
constexpr int32_t kMaxSide = 10240;
constexpr uint32_t kMaxSideRatio = 50;
}  // namespace

// The caller owns the returned engine and gives it back through destroy, which accepts a null
// argument as well as a null engine pointer.
ILunvekEnginePlate* ILunvekEnginePlate::create() { return new Engine(); }

void ILunvekEnginePlate::destroy(ILunvekEnginePlate** p) {
    if (p != nullptr && *p != nullptr) delete *p;
}

void ILunvekEnginePlate::set_log(LogLevel level, const std::string& path, bool android) {
    // An unknown level leaves the logger as it was.
    if (!is_valid_log_level(level)) return;
    my_media::TavLogger::Instance().initLogger(static_cast<int>(level), path, android, true);
}

Engine::Engine() : BaseObject("engine") {}

// The map holds raw pointers, so its own destruction would not release the pipelines.
Engine::~Engine() { uninit(); }

int Engine::insert_pipeline(const std::string& pipeline_name) {
    if (pipeline_name.empty()) {
        TAV_ERROR("Engine push pipeline failed, pipeline is \"\"");
        return QAL_BAD_ARGUMENT;
    }
    // Assigning over an existing entry would lose the only pointer to a live pipeline, hence the
    // test first.
    if (pipelines.count(pipeline_name) == 0) pipelines[pipeline_name] = Pipeline::create(pipeline_name);
    return QAL_OK;
}

int Engine::erase_pipeline(const std::string& pipeline_name) {
    if (pipeline_name.empty()) {
        TAV_ERROR("Engine pop pipeline failed, pipeline is \"\"");
        return QAL_BAD_ARGUMENT;
    }
    auto it = pipelines.find(pipeline_name);
    if (it == pipelines.end()) return QAL_MISSING_CONFIG;
    // destroy receives the address of the pointer inside the map entry, so the entry may only be
    // erased afterwards.
    Pipeline::destroy(&it->second);
    pipelines.erase(it);
    return QAL_OK;
}

Pipeline* Engine::get_pipeline(const std::string& pipeline_name) {
    auto it = pipelines.find(pipeline_name);
    return it == pipelines.end() ? nullptr : it->second;
}

int Engine::configure_pipeline() {
    const int status = insert_pipeline(kPlatePipeline);
    if (status != QAL_OK) {
        TAV_ERROR("Push pipeline lunveksdk failed, errno {}", status);
        return status;
    }
    Pipeline* plate = get_pipeline(kPlatePipeline);
    // insert_pipeline stores what Pipeline::create returned without looking at it, so a null from
    // there shows up here.
    if (plate == nullptr) {
        TAV_ERROR("Push pipeline lunveksdk failed, get null");
        return QAL_MODEL_FILE_UNREADABLE;
    }
    for (const char* ability : kPlateAbilities) plate->push_ability(ability);
    return QAL_OK;
}

int Engine::init(const std::string& dir) {
    // Until this init succeeds the engine runs no request: a half-built pipeline would answer
    // with a wrong or empty result, or with values a stage has just refused.
    last_init_failed = true;
    int status;
    try {
        status = init_pipelines(dir);
    } catch (const std::bad_alloc&) {
        TAV_ERROR("Init engine failed, out of memory");
        status = QAL_ABILITY_GENERIC_FAILURE;
    }
    // init_pipelines may call uninit, which clears the flag, so the outcome has to be written
    // again here.
    last_init_failed = status != QAL_OK;
    return status;
}

int Engine::init_pipelines(const std::string& dir) {
    // A second init without uninit would stack a second set of stages; start afresh instead.
    if (!pipelines.empty()) uninit();
    configure_pipeline();

    ConfigureIni ini;
    const ConfigureIniRead read = read_configure_ini(dir + "/configure.ini", ini);
    if (read == ConfigureIniRead::cannot_open) {
        TAV_ERROR("Open configure file \"{}/configure.ini\" failed, errno {}", dir, errno);
        return QAL_FILE_OPEN_FAILED;
    }
    if (read != ConfigureIniRead::ok) {
        TAV_ERROR("Read configure file \"{}/configure.ini\" failed", dir);
        return QAL_FILE_OPEN_FAILED;
    }
    for (auto& entry : pipelines) {
        auto table = ini.pipelines.find(entry.first);
        if (table == ini.pipelines.end()) {
            TAV_ERROR("Init pipeline \"{}\" failed, not found config info", entry.first);
            return QAL_MISSING_CONFIG;
        }
        // Each pipeline gets a fresh copy of the common settings, so one pipeline's keys do not
        // reach the next.
        std::map<std::string, std::string> params = ini.common;
        // insert never replaces an entry, but the two tables cannot clash: common keys have at
        // most two dot-separated pieces, pipeline keys at least three.
        params.insert(table->second.begin(), table->second.end());
        const int status = entry.second->init(dir, params);
        if (status != QAL_OK) {
            TAV_ERROR("Init pipeline \"{}\" failed, errno {}", entry.first, status);
            // Pipelines built so far stay in the map. The failed-init flag blocks requests to them
            // until the next init or uninit releases them.
            return status;
        }
    }
    return QAL_OK;
}

int Engine::uninit() {
    last_init_failed = false;  // no pipeline is left: requests fail with 7
    // begin() is taken anew each round because erasing invalidates the iterator. With an empty map
    // the loop does nothing, so calling uninit twice is harmless.
    while (!pipelines.empty()) {
        auto first = pipelines.begin();
        first->second->uninit();
        Pipeline::destroy(&first->second);
        pipelines.erase(first);
    }
    return QAL_OK;
}

int Engine::process_lunveksdkplate(const std::vector<ImageFrame>& frames, ImageOrientation orientation,
                                   bool pre_filtering, std::vector<general_vertical_kv_ret>& results) {
    my_media::TimeRecoder timer("process_lunveksdkplate", 300);
    PacketData output;
    const int status = process(kPlatePipeline, frames, orientation, pre_filtering, output);
    // On failure the caller's results are left untouched, so the status must be checked before
    // they are read.
    if (status != QAL_OK) {
        TAV_ERROR("Process \"zazavezaz\" failed, errno {}", status);
        return status;
    }
    // Assigned in place, so that a caller's vector reused across requests keeps its storage.
    const std::vector<general_vertical_kv_ret> none;
    // When the pipeline produced no such element, the empty default clears whatever an earlier
    // request left in the vector.
    results = output.element_or("ZazavezazResponsePlate", none);
    // The stages report corners in the upright main-object crop; the caller gets frame pixels.
    map_results_to_frame(output, results);
    return QAL_OK;
}

int Engine::check_frame(const std::string& pipeline, const ImageFrame& frame) {
    // This test has to come first: it rules out zero and negative sides before the unsigned casts
    // and the divisions below.
    if (frame.width < kMinSide || frame.height < kMinSide) {
        TAV_ERROR("Process \"{}\" failed, input width/height less then 4 pixels", pipeline);
        return QAL_BAD_ARGUMENT;
    }
    const uint32_t w = static_cast<uint32_t>(frame.width);
    const uint32_t h = static_cast<uint32_t>(frame.height);
    // Both quotients are tested because either side may be the longer one. Integer division drops
    // the fraction: 500 x 10 gives 50 and is refused, 499 x 10 gives 49 and passes.
    if (w / h >= kMaxSideRatio || h / w >= kMaxSideRatio) {
        TAV_ERROR("Process \"{}\" failed", pipeline);
        return QAL_BAD_ARGUMENT;
    }
    if (frame.width > kMaxSide || frame.height > kMaxSide) {
        TAV_ERROR("Process \"{}\" failed", pipeline);
        return QAL_BAD_ARGUMENT;
    }
    return QAL_OK;
}

bool Engine::refuses_requests(const std::string& pipeline_name) const {
    if (!last_init_failed) return false;
    TAV_ERROR("Process \"{}\" failed, the engine's last init failed", pipeline_name);
    return true;
}

int Engine::process(const std::string& pipeline_name, const std::vector<ImageFrame>& frames, ImageOrientation,
                    bool pre_filtering, PacketData& out) {
    // Asked before any frame is checked or converted. The packet overload asks again because it
    // can also be called directly.
    if (refuses_requests(pipeline_name)) return QAL_NOTHING_TO_RUN;
    for (const ImageFrame& frame : frames) {
        const int status = check_frame(pipeline_name, frame);
        if (status != QAL_OK) return status;
    }

    std::vector<ImageFrame> working;
    working.reserve(frames.size());
    // Counts converted frames only, so buffers are used without gaps: for RGBA, BGR, NV21 the
    // first and third frames take buffers 0 and 1.
    size_t converted = 0;
    for (const ImageFrame& frame : frames) {
        if (frame.format == PIXEL_FORMAT_BGR) {
            if (frame.data == nullptr) {
                TAV_ERROR("Process \"{}\" failed, frame without pixels", pipeline_name);
                return QAL_BAD_ARGUMENT;
            }
            // A BGR frame is passed on with the caller's own pixel pointer, so those pixels must
            // stay valid for the whole request.
            working.push_back(frame);
            continue;
        }
        // check_frame caps each side at 10240, so this is at most 314,572,800 bytes.
        const size_t bytes = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 3;
        // Whatever is thrown here, a failed buffer allocation included, is reported as a
        // conversion failure.
        try {
            unsigned char* buffer = conversion_buffer(converted++, bytes);
            const int status = ImageUtilsImpl::Instance().color_convert(&frame, PIXEL_FORMAT_BGR, buffer);
            if (status != 0) {
                TAV_ERROR("Convert to bgr failed, errno {}", status);
                return QAL_COLOR_CONVERT_FAILED;
            }
            working.push_back(ImageFrame{buffer, frame.width, frame.height, PIXEL_FORMAT_BGR});
        } catch (...) {
            return QAL_COLOR_CONVERT_FAILED;
        }
    }

    conversion_buffers.resize(converted);  // buffers of frames this request did not have are released

    PacketData in;
    in.set_element<std::vector<ImageFrame>>("input_frames", working);
    in.set_element<bool>("is_pre_filtering", pre_filtering);
    return process(pipeline_name, in, out);
}

unsigned char* Engine::conversion_buffer(size_t i, size_t bytes) {
    // Growing the vector moves the unique_ptrs but not the arrays they own, so buffer pointers
    // already placed in earlier frames of the same request stay valid.
    if (conversion_buffers.size() <= i) conversion_buffers.resize(i + 1);
    ConversionBuffer& held = conversion_buffers[i];
    // Only the byte count matters, not the shape: 640 x 480 and 480 x 640 both need 921,600 bytes
    // and share a buffer. A smaller frame gets a new one too.
    if (held.bytes != bytes) {
        held.data.reset();  // the old size is released before the new one is taken
        // If the allocation below throws, size and pointer still agree. With the old size left in
        // place, a later request of that size would skip the allocation and get a null buffer.
        held.bytes = 0;
        held.data.reset(new unsigned char[bytes]);
        held.bytes = bytes;
    }
    return held.data.get();
}

int Engine::process(const std::string& pipeline_name, const PacketData& in, PacketData& out) {
    if (pipeline_name.empty()) {
        TAV_ERROR("Engine process error, pipeline is \"\"");
        return QAL_BAD_ARGUMENT;
    }
    if (refuses_requests(pipeline_name)) return QAL_NOTHING_TO_RUN;
    TAV_DEBUG("[{}] process pipeline \"{}\"", name, pipeline_name);
    Pipeline* pipeline = get_pipeline(pipeline_name);
    if (pipeline == nullptr) return QAL_NOTHING_TO_RUN;
    int status;
    try {
        // Standard exceptions from the stages are logged and turned into a status, so they do not
        // reach the engine's caller.
        status = pipeline->process(in, out);
    } catch (const std::exception& e) {
        TAV_ERROR("[{}] process pipeline \"{}\" raised: {}", name, pipeline_name, e.what());
        status = QAL_ABILITY_FAILED;
    }
    // Whatever status the pipeline gave, the caller sees this single code.
    if (status != QAL_OK) return QAL_ABILITY_FAILED;
    TAV_DEBUG("[{}] process pipeline success", name);
    return QAL_OK;
}

}  // namespace qal_lunvek

#pragma once

// Base of every pipeline stage. `init` turns the stage's model file into a ready predictor;
// the non-virtual `process` runs pre_process, process and post_process and stops at the first
// non-zero status. Only what post_process writes to `out` survives the stage.

#include <map>
#include <string>
#include <vector>

#include "core/abstract_ability/base_object.h"
#include "core/packet/packet_data.h"
#include "interface/qal_status.h"

namespace qal_lunvek {

class IPredictor;
class ModelHeaderParser;

class AbstractAbility : public BaseObject {
public:
    explicit AbstractAbility(const std::string& ability_name);
    ~AbstractAbility() override;

    // A new ability for one of the thirteen names, or null.
    static AbstractAbility* create(const std::string& name);
    // Deletes *p (when p and *p are not null); *p is left as it was.
    static void destroy(AbstractAbility** p);

    // Loads the model named by "model" (relative to `dir`) and creates the predictor.
    // 0; 6 without "model"; 17 when the model cannot be read or parsed (or its key is missing or
    // malformed); 2 when the runtime reports 5; 3 for any other predictor failure.
    virtual QALStatus init(const std::string& dir, const std::map<std::string, std::string>& params);
    // Releases the predictor and the parser; always 0.
    virtual QALStatus uninit();

    virtual QALStatus pre_process(const PacketData& in, PacketData& work) = 0;
    virtual QALStatus process(PacketData& work) = 0;
    virtual QALStatus post_process(const PacketData& work, PacketData& out) = 0;

    // Runs the three steps on a fresh work packet. Returns the first failing step's status; an
    // exception inside a step is caught here and returned as -1.
    QALStatus process(const PacketData& in, PacketData& out);

    IPredictor* get_predictor() const { return predictor; }
    int get_model_len() const { return model_len; }
    int get_params_len() const { return params_len; }

    // The model buffers cut from a parsed model body, as init hands them to the predictor.
    // Returns false (with a message) when "model_len" lies beyond the body.
    static bool cut_model_buffers(const char* body, size_t body_size, int model_len, int params_len,
                                  std::vector<std::string>& buffers);

protected:
    // The last step of a stage's init: the base init (model and predictor), then, on success,
    // every configuration pair logged (model key masked) unless `log_params` is false.
    // Returns the base status, logging "[name] Init abstractability failed, errno N" on failure.
    QALStatus finish_init(const std::string& dir, const std::map<std::string, std::string>& params,
                          bool log_params = true);

    ModelHeaderParser* parser = nullptr;
    std::string resource_dir;
    int model_len = 0;
    int params_len = 0;
    IPredictor* predictor = nullptr;
};

}  // namespace qal_lunvek

#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/abstract_ability/base_object.h"
#include "core/packet/packet_data.h"
#include "interface/lunvek_engine_plate.h"

namespace qal_lunvek {

class Pipeline;

// The one engine implementation; owns its named pipelines.
class Engine : public ILunvekEnginePlate, public BaseObject {
public:
    Engine();
    ~Engine() override;

    // An engine already initialised is released first, so a second init rebuilds from scratch.
    // After a failed init every request is refused with 7 (and a message) until an init
    // succeeds; uninit leaves an engine without pipelines, which refuses requests with 7 too.
    int init(const std::string& dir) override;
    int uninit() override;
    int process_lunveksdkplate(const std::vector<ImageFrame>& frames, ImageOrientation orientation,
                               bool pre_filtering, std::vector<general_vertical_kv_ret>& results) override;

    // Checks and converts the frames, then runs the named pipeline; `out` gets its output.
    int process(const std::string& name, const std::vector<ImageFrame>& frames, ImageOrientation orientation,
                bool pre_filtering, PacketData& out);
    // Runs the named pipeline on a ready packet: 0; 6 empty name; 7 no such pipeline; 19 failure.
    int process(const std::string& name, const PacketData& in, PacketData& out);

    // 0; 6 for an empty name. An existing pipeline is kept.
    int insert_pipeline(const std::string& name);
    // 0; 6 for an empty name; 8 for an unknown one.
    int erase_pipeline(const std::string& name);
    Pipeline* get_pipeline(const std::string& name);
    // Builds "zazavezaz" with its thirteen stages: 0, or the insertion's status, or 17.
    int configure_pipeline();

    // The frame checks of a request: 0 or 6 (with the message naming `pipeline`).
    static int check_frame(const std::string& pipeline, const ImageFrame& frame);

private:
    int init_pipelines(const std::string& dir);
    // True, with a message naming `pipeline_name`, while the last init has failed.
    bool refuses_requests(const std::string& pipeline_name) const;

    // The BGR buffer of the i-th converted frame of a request, kept from one request to the next
    // (camera frames keep their size) and replaced only when the size changes. May throw
    // std::bad_alloc.
    unsigned char* conversion_buffer(size_t i, size_t bytes);

    struct ConversionBuffer {
        std::unique_ptr<unsigned char[]> data;
        size_t bytes = 0;
    };

    std::map<std::string, Pipeline*> pipelines;
    bool last_init_failed = false;
    // Owned by this engine: the frames of its requests point into them until the next request.
    std::vector<ConversionBuffer> conversion_buffers;
};

}  // namespace qal_lunvek

#pragma once

// The engine interface behind the Java handle. One engine serves one thread at a time.

#include <string>
#include <vector>

#include "core/records/ocr_result.h"
#include "interface/image_frame.h"
#include "interface/log_level.h"
#include "interface/qal_status.h"

namespace qal_lunvek {

class ILunvekEnginePlate {
public:
    // Builds the plate pipeline and initialises it from dir + "/configure.ini".
    // 0; 12 when "configure.ini" cannot be opened; 8 when no key configures the pipeline;
    // otherwise the failing pipeline's (or stage's) status.
    virtual int init(const std::string& dir) = 0;
    // Releases every pipeline, stage and model; always 0; safe to call twice.
    virtual int uninit() = 0;
    // Runs the plate pipeline on `frames`. On 0, `results` is replaced by the final records;
    // otherwise it is left as it was. 6 for a frame outside the size limits, 22 when a frame
    // cannot be converted to BGR, 7 without a pipeline, 19 when a stage failed.
    virtual int process_lunveksdkplate(const std::vector<ImageFrame>& frames, ImageOrientation orientation,
                                       bool pre_filtering, std::vector<general_vertical_kv_ret>& results) = 0;
    virtual ~ILunvekEnginePlate() = default;

    // A new engine without pipelines, owned by the caller.
    static ILunvekEnginePlate* create();
    // Deletes *p when p and *p are not null; *p is left as it was.
    static void destroy(ILunvekEnginePlate** p);
    // Configures process-wide logging for a level 0..6 (trace..off); any other level does nothing.
    static void set_log(LogLevel level, const std::string& path, bool android);
};

}  // namespace qal_lunvek

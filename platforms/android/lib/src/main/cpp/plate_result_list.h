#pragma once

// Turns the engine's final records into the Java caller's list of plate objects.

#include <jni.h>

#include <vector>

#include "core/records/ocr_result.h"

namespace jni_tool {

extern const char* const kPlateResultClass;  // "com/nolta/qal/lunvek/plate/ZazavezazResponsePlate"

// True for the default result that post-processing files for a class nothing was found of: no
// text, no character probabilities and no box. It is no plate, so the caller never sees it.
bool is_placeholder_plate(const qal_lunvek::tesk::OcrResult& result);

// A new java.util.ArrayList with one ZazavezazResponsePlate per result under "plate_number", in
// record order, placeholders left out (other fields and table rows are not used). "color"/"colorScore" are set only
// from the attribute "plate_color". Null when the class, its constructor or a field is missing or
// an object cannot be made; a Java exception raised by the failed lookup stays pending.
// Local references stay bounded whatever the number of results.
jobject make_plate_result_list(JNIEnv* env, const std::vector<qal_lunvek::general_vertical_kv_ret>& results);

}  // namespace jni_tool

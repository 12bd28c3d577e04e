// Test-only natives: hand-made final records turned into Java plate objects by the bridge's own
// conversion, so the Java side can check every field without running the whole pipeline.

#include <jni.h>

#include <string>
#include <vector>

#include "core/records/ocr_result.h"
#include "plate_result_list.h"

namespace {

using qal_lunvek::general_vertical_kv_ret;
using qal_lunvek::tesk::OcrResult;

OcrResult plate(const std::string& text, float score, float first_coord, bool with_color) {
    OcrResult r;
    r.text = text;
    r.score = score;
    r.coords = {first_coord, 2, 3, 4, 5, 6, 7, 8};
    r.char_probs = {0.5f, 0.25f, 0.125f};
    if (with_color) r.attributes["plate_color"] = {"blue", 0.75f};
    r.attributes["other"] = {"ignored", 9.0f};
    return r;
}

std::vector<general_vertical_kv_ret> sample(int which) {
    std::vector<general_vertical_kv_ret> records;
    switch (which) {
        case 0: {  // plates in two records, beside fields and rows that must be ignored
            general_vertical_kv_ret first;
            first.fields["plate_number"] = {plate("\xE4\xBA\xAC" "A12345", 0.9f, 1.0f, true),
                                            plate("\xF0\x9F\x9A\x97" "B67890", 0.5f, 10.0f, false)};
            first.fields["plate_numberx"] = {plate("NOT", 0.1f, 0.0f, true)};
            first.fields["Plate_number"] = {plate("NOT", 0.1f, 0.0f, true)};
            first.table_rows.push_back({{"plate_number", {plate("ROW", 0.1f, 0.0f, true)}}});
            general_vertical_kv_ret second;
            second.fields["plate_number"] = {OcrResult()};  // the placeholder of a class not found: left out
            records = {first, second};
            break;
        }
        case 1: {  // no plate field at all
            general_vertical_kv_ret only_others;
            only_others.fields["vin"] = {plate("VIN", 1.0f, 0.0f, true)};
            records = {only_others};
            break;
        }
        case 2:  // no record
            break;
        case 3: {  // many plates: local references must not pile up
            general_vertical_kv_ret many;
            for (int i = 0; i < 500; ++i) many.fields["plate_number"].push_back(plate("P" + std::to_string(i), 1.0f, 0.0f, i % 2 == 0));
            records = {many};
            break;
        }
        default:
            break;
    }
    return records;
}

}  // namespace

extern "C" JNIEXPORT jobject JNICALL Java_com_nolta_qal_lunvek_plate_RecordProbe_convertSample(JNIEnv* env, jclass,
                                                                                                 jint which) {
    try {
        return jni_tool::make_plate_result_list(env, sample(which));
    } catch (...) {
        return nullptr;
    }
}

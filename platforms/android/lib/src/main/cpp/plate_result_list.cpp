/*
 * Builds the Java list returned for a processed image. make_plate_result_list looks up the classes
 * and methods once, then walks the records, creates an object for each kept result, has fill_plate
 * copy the values into its Java fields, and appends it. The helpers signal failure with false, and
 * the first failure ends the walk, so the caller gets a complete list or null. Local references
 * made for one plate are released before the next is created.
 */
#include "plate_result_list.h"

#include <string>

#include "jni_tool.h"

namespace jni_tool {

// A const at namespace scope has internal linkage by default; the extern declaration in the
// included header is what makes this one visible to other files.
const char* const kPlateResultClass = "com/nolta/qal/lunvek/plate/ZazavezazResponsePlate";

namespace {

const char* const kPlateField = "plate_number";
const char* const kColorAttribute = "plate_color";

bool set_string_field(JNIEnv* env, jclass cls, jobject object, const char* field, const std::string& value) {
    jfieldID id = env->GetFieldID(cls, field, "Ljava/lang/String;");
    if (id == nullptr) return false;
    jstring text = string_to_jstring(env, value);
    if (text == nullptr) return false;
    // The object now refers to the string itself, so the local reference can go; otherwise up to
    // three strings per plate would pile up in the local reference table.
    env->SetObjectField(object, id, text);
    env->DeleteLocalRef(text);
    return true;
}

bool set_float_field(JNIEnv* env, jclass cls, jobject object, const char* field, float value) {
    jfieldID id = env->GetFieldID(cls, field, "F");
    if (id == nullptr) return false;
    env->SetFloatField(object, id, value);
    return true;
}

bool set_floats_field(JNIEnv* env, jclass cls, jobject object, const char* field, const std::vector<float>& values) {
    jfieldID id = env->GetFieldID(cls, field, "[F");
    if (id == nullptr) return false;
    jfloatArray array = floats_to_jarray(env, values.data(), values.size());
    if (array == nullptr) return false;
    env->SetObjectField(object, id, array);
    env->DeleteLocalRef(array);
    return true;
}

bool fill_plate(JNIEnv* env, jclass cls, jobject plate, const std::string& field_name,
                const qal_lunvek::tesk::OcrResult& result) {
    if (!set_string_field(env, cls, plate, "name", field_name)) return false;
    if (!set_string_field(env, cls, plate, "mystring", result.text)) return false;
    if (!set_float_field(env, cls, plate, "detScore", result.score)) return false;
    if (!set_floats_field(env, cls, plate, "coords", result.coords)) return false;
    if (!set_floats_field(env, cls, plate, "recgProb", result.char_probs)) return false;
    // The attribute is optional: without it, color and colorScore keep what the Java constructor
    // left there. Its value is a pair of text and score.
    auto color = result.attributes.find(kColorAttribute);
    if (color != result.attributes.end()) {
        if (!set_string_field(env, cls, plate, "color", color->second.first)) return false;
        if (!set_float_field(env, cls, plate, "colorScore", color->second.second)) return false;
    }
    return true;
}

}  // namespace

bool is_placeholder_plate(const qal_lunvek::tesk::OcrResult& result) {
    // Empty coords count as no box too, since the loop then finds nothing to object to. Coords of
    // {-1, -1, -1, -1} make a placeholder, {-1, -1, 0, -1} do not, and neither does a result with
    // text or probabilities.
    if (!result.text.empty() || !result.char_probs.empty()) return false;
    for (float v : result.coords)
        if (v != -1.0f) return false;
    return true;
}

jobject make_plate_result_list(JNIEnv* env, const std::vector<qal_lunvek::general_vertical_kv_ret>& results) {
    jclass plate_class = env->FindClass(kPlateResultClass);
    if (plate_class == nullptr) return nullptr;
    jmethodID plate_init = env->GetMethodID(plate_class, "<init>", "()V");
    // Each lookup runs only if the one before succeeded, because FindClass, GetMethodID and
    // NewObject must not be called with an exception pending. A single null thus carries through
    // to list and ok.
    jclass list_class = plate_init != nullptr ? env->FindClass("java/util/ArrayList") : nullptr;
    jmethodID list_init = list_class != nullptr ? env->GetMethodID(list_class, "<init>", "()V") : nullptr;
    jmethodID list_add =
        list_init != nullptr ? env->GetMethodID(list_class, "add", "(Ljava/lang/Object;)Z") : nullptr;
    jobject list = list_add != nullptr ? env->NewObject(list_class, list_init) : nullptr;
    if (list_class != nullptr) env->DeleteLocalRef(list_class);
    bool ok = list != nullptr;

    for (size_t r = 0; ok && r < results.size(); ++r) {
        for (const auto& field : results[r].fields) {
            if (field.first != kPlateField) continue;
            for (const qal_lunvek::tesk::OcrResult& result : field.second) {
                if (is_placeholder_plate(result)) continue;
                jobject plate = env->NewObject(plate_class, plate_init);
                if (plate == nullptr || !fill_plate(env, plate_class, plate, field.first, result)) {
                    if (plate != nullptr) env->DeleteLocalRef(plate);
                    ok = false;
                    // This leaves only the innermost loop; the test of ok after it and the one in
                    // the outer loop's condition end the other two.
                    break;
                }
                env->CallBooleanMethod(list, list_add, plate);
                env->DeleteLocalRef(plate);
                if (env->ExceptionCheck()) {
                    ok = false;
                    break;
                }
            }
            if (!ok) break;
        }
    }
    env->DeleteLocalRef(plate_class);
    if (!ok) {
        if (list != nullptr) env->DeleteLocalRef(list);
        return nullptr;
    }
    return list;
}

}  // namespace jni_tool

/*
 * Converts strings and float arrays across JNI. Text goes through a Java byte array in both
 * directions, using String's own getBytes and byte-array constructor, because JNI's UTF string
 * calls deal in modified UTF-8. The directions treat errors differently: reading a Java string
 * clears the Java exception and yields an empty string, while the functions that build Java
 * objects return null and leave a raised exception to the caller.
 */
#include "jni_tool.h"

#include <limits>

namespace jni_tool {

namespace {

// Deletes a local reference when the scope ends.
class LocalRef {
public:
    LocalRef(JNIEnv* env, jobject ref) : env_(env), ref_(ref) {}
    ~LocalRef() {
        // DeleteLocalRef is one of the few JNI calls allowed while an exception is pending, so the
        // early returns of string_to_jstring can rely on it.
        if (ref_ != nullptr) env_->DeleteLocalRef(ref_);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    jobject get() const { return ref_; }

private:
    JNIEnv* env_;
    jobject ref_;
};

bool fits_jsize(size_t n) { return n <= static_cast<size_t>(std::numeric_limits<jsize>::max()); }

}  // namespace

std::string jstring_to_string(JNIEnv* env, jstring text) {
    if (env == nullptr || text == nullptr) return std::string();
    LocalRef string_class(env, env->GetObjectClass(text));
    jmethodID get_bytes = env->GetMethodID(static_cast<jclass>(string_class.get()), "getBytes",
                                           "(Ljava/lang/String;)[B");
    if (get_bytes == nullptr) {
        // Left pending, the exception would make the caller's next JNI calls invalid and would
        // surface in Java once the native returns.
        env->ExceptionClear();
        return std::string();
    }
    LocalRef charset(env, env->NewStringUTF("UTF-8"));
    if (charset.get() == nullptr) {
        env->ExceptionClear();
        return std::string();
    }
    LocalRef bytes(env, env->CallObjectMethod(text, get_bytes, charset.get()));
    if (env->ExceptionCheck() || bytes.get() == nullptr) {
        env->ExceptionClear();
        return std::string();
    }
    jbyteArray array = static_cast<jbyteArray>(bytes.get());
    const jsize length = env->GetArrayLength(array);
    std::string out;
    if (length > 0) {
        // The length counts bytes, not characters: a string holding only U+00E9 arrives as C3 A9
        // and gives size 2.
        out.resize(static_cast<size_t>(length));
        env->GetByteArrayRegion(array, 0, length, reinterpret_cast<jbyte*>(&out[0]));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            return std::string();
        }
    }
    return out;
}

jstring string_to_jstring(JNIEnv* env, const std::string& text) {
    // Java array lengths are signed 32-bit, so a size above 2147483647 is refused before the cast
    // could turn it negative.
    if (!fits_jsize(text.size())) return nullptr;
    const jsize length = static_cast<jsize>(text.size());
    LocalRef bytes(env, env->NewByteArray(length));
    if (bytes.get() == nullptr) return nullptr;
    if (length > 0)
        env->SetByteArrayRegion(static_cast<jbyteArray>(bytes.get()), 0, length,
                                reinterpret_cast<const jbyte*>(text.data()));
    LocalRef string_class(env, env->FindClass("java/lang/String"));
    if (string_class.get() == nullptr) return nullptr;
    jclass cls = static_cast<jclass>(string_class.get());
    jmethodID init = env->GetMethodID(cls, "<init>", "([BLjava/lang/String;)V");
    if (init == nullptr) return nullptr;
    LocalRef charset(env, env->NewStringUTF("UTF-8"));
    if (charset.get() == nullptr) return nullptr;
    jobject made = env->NewObject(cls, init, bytes.get(), charset.get());
    if (env->ExceptionCheck()) {
        if (made != nullptr) env->DeleteLocalRef(made);
        return nullptr;
    }
    // This reference is not held in a LocalRef, as it must outlive the function.
    return static_cast<jstring>(made);
}

jfloatArray floats_to_jarray(JNIEnv* env, const float* values, size_t count) {
    if (!fits_jsize(count)) return nullptr;
    const jsize length = static_cast<jsize>(count);
    jfloatArray array = env->NewFloatArray(length);
    if (array == nullptr) return nullptr;
    if (length > 0) env->SetFloatArrayRegion(array, 0, length, values);
    return array;
}

}  // namespace jni_tool

// The JNI natives of com.nolta.qal.lunvek.plate.LunvekEnginePlate. Java owns each engine through
// a 64-bit handle holding its address. No C++ exception leaves a native: a native that meets one
// returns null (process) or -1 (the others).

#include <jni.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "core/logger/tav_logger.h"
#include "interface/image_frame.h"
#include "interface/lunvek_engine_plate.h"
#include "jni_tool.h"
#include "plate_result_list.h"

using qal_lunvek::ILunvekEnginePlate;

namespace {

// Carried into every request of every engine; set and read from any Java thread.
std::atomic<bool> _is_pre_filtering{false};

// Reverses the cast made in nativeCreateEngine; going through intptr_t keeps the conversion valid
// where pointers are 32 bits wide. The handle is not checked here, so callers test it for 0 first.
ILunvekEnginePlate* engine_of(jlong handle) {
    return reinterpret_cast<ILunvekEnginePlate*>(static_cast<intptr_t>(handle));
}

// Java 0 (off) .. 6 (trace) onto the engine's 6 .. 0; anything else is warn.
qal_lunvek::LogLevel engine_log_level(jint java_level) {
    // The unsigned cast turns negative levels into huge values, so one comparison covers both
    // ends: 2 gives 4 and 6 gives 0, while -1 becomes 4294967295 and falls to 3.
    const uint32_t level = static_cast<uint32_t>(java_level);
    return static_cast<qal_lunvek::LogLevel>(level <= 6 ? 6 - static_cast<int32_t>(level) : 3);
}

// Called from the catch handlers of guarded, where a logger that throws would send a new exception
// out of the native, so whatever it throws is swallowed.
void report_exception(const char* native, const char* what) {
    try {
        TAV_ERROR("{} failed, exception: {}", native, what);
    } catch (...) {
    }
}

// Runs `body`, turning any C++ exception into `fallback`.
template <typename R, typename F>
R guarded(const char* native, R fallback, F body) {
    // A C++ exception must not unwind into the Java VM's frames. Locals of body, such as
    // PinnedBytes, are destroyed before the handler logs and the fallback is returned. Java
    // exceptions are not C++ ones and stay pending through this call.
    try {
        return body();
    } catch (const std::exception& e) {
        report_exception(native, e.what());
    } catch (...) {
        report_exception(native, "unknown");
    }
    return fallback;
}

// The pinned pixels of one request, released without copy-back: the engine never writes them.
class PinnedBytes {
public:
    PinnedBytes(JNIEnv* env, jbyteArray array) : env_(env), array_(array) {
        bytes_ = env->GetByteArrayElements(array, nullptr);
    }
    ~PinnedBytes() {
        // JNI_ABORT frees the buffer without writing it back, which spares a copy when the VM
        // handed out a duplicate of the array. After a failed GetByteArrayElements there is
        // nothing to release.
        if (bytes_ != nullptr) env_->ReleaseByteArrayElements(array_, bytes_, JNI_ABORT);
    }
    PinnedBytes(const PinnedBytes&) = delete;
    PinnedBytes& operator=(const PinnedBytes&) = delete;
    uint8_t* data() const { return reinterpret_cast<uint8_t*>(bytes_); }

private:
    JNIEnv* env_;
    jbyteArray array_;
    jbyte* bytes_ = nullptr;
};

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_nolta_qal_lunvek_plate_LunvekEnginePlate_nativeSetPreFiltering(JNIEnv*, jclass,
                                                                                                 jboolean flag) {
    // Only JNI_TRUE, which is 1, switches the flag on; another nonzero jboolean would store false.
    _is_pre_filtering.store(flag == JNI_TRUE);
}

JNIEXPORT jint JNICALL Java_com_nolta_qal_lunvek_plate_LunvekEnginePlate_nativeSetLogger(JNIEnv* env, jclass,
                                                                                           jint level, jstring path,
                                                                                           jboolean android) {
    return guarded<jint>("nativeSetLogger", 0, [&]() -> jint {
        const std::string log_path = path == nullptr ? std::string() : jni_tool::jstring_to_string(env, path);
        ILunvekEnginePlate::set_log(engine_log_level(level), log_path, android == JNI_TRUE);
        return 0;
    });
}

JNIEXPORT jlong JNICALL Java_com_nolta_qal_lunvek_plate_LunvekEnginePlate_nativeCreateEngine(JNIEnv*, jclass) {
    return guarded<jlong>("nativeCreateEngine", 0, []() -> jlong {
        // Ownership passes to Java: the handle has to come back through nativeDestroyEngine to end
        // the engine's life. An exception yields 0, the value that the natives taking a handle
        // reject as a null engine.
        return static_cast<jlong>(reinterpret_cast<intptr_t>(ILunvekEnginePlate::create()));
    });
}

JNIEXPORT jint JNICALL Java_com_nolta_qal_lunvek_plate_LunvekEnginePlate_nativeDestroyEngine(JNIEnv*, jclass,
                                                                                               jlong handle) {
    return guarded<jint>("nativeDestroyEngine", -1, [&]() -> jint {
        if (handle == 0 || handle == -1) {
            TAV_ERROR("Destroy error, ptr is nullptr");
            return -1;
        }
        ILunvekEnginePlate* engine = engine_of(handle);
        // destroy receives the address of this local copy, so it cannot reset the handle held by
        // Java; that value must not be used again.
        ILunvekEnginePlate::destroy(&engine);
        return 0;
    });
}

JNIEXPORT jint JNICALL Java_com_nolta_qal_lunvek_plate_LunvekEnginePlate_nativeInitEngine(JNIEnv* env, jclass,
                                                                                            jlong handle,
                                                                                            jstring directory) {
    return guarded<jint>("nativeInitEngine", -1, [&]() -> jint {
        if (handle == 0) {
            TAV_ERROR("Init error, ptr is nullptr");
            return -1;
        }
        const std::string dir = jni_tool::jstring_to_string(env, directory);
        TAV_ERROR("cxx_resource_path: {}", dir);
        const int status = engine_of(handle)->init(dir);
        if (status != 0) TAV_ERROR("Init engine failed, errno {}", status);
        return status;
    });
}

JNIEXPORT jint JNICALL Java_com_nolta_qal_lunvek_plate_LunvekEnginePlate_nativeUninitEngine(JNIEnv*, jclass,
                                                                                              jlong handle) {
    return guarded<jint>("nativeUninitEngine", -1, [&]() -> jint {
        if (handle == 0) {
            TAV_ERROR("Uninit error, ptr is nullptr");
            return -1;
        }
        const int status = engine_of(handle)->uninit();
        if (status != 0) TAV_ERROR("Uninit engine failed, errno {}", status);
        return status;
    });
}

JNIEXPORT jobject JNICALL Java_com_nolta_qal_lunvek_plate_LunvekEnginePlate_nativeProcessZazavezaz(
    JNIEnv* env, jclass, jlong handle, jbyteArray image, jint format, jint width, jint height, jint orientation) {
    return guarded<jobject>("nativeProcessZazavezaz", nullptr, [&]() -> jobject {
        if (handle == 0) {
            TAV_ERROR("Process \"zazavezaz\" error, engine is null");
            return nullptr;
        }
        if (image == nullptr) {
            TAV_ERROR("Process \"zazavezaz\" error, image is null");
            return nullptr;
        }
        const auto pixel_format = static_cast<qal_lunvek::ImagePixelFormat>(format);
        const size_t needed = qal_lunvek::image_frame_byte_count(pixel_format, width, height);
        const jsize length = env->GetArrayLength(image);
        // The engine gets a bare pointer without a length, so the array must be shown to cover the
        // frame before its pixels are read. A needed size of 0 is refused as well, and an array
        // longer than needed is accepted.
        if (needed == 0 || static_cast<size_t>(length) < needed) {
            TAV_ERROR("Process \"zazavezaz\" error, image holds {} bytes, the frame {}x{} format {} needs {}", length,
                      width, height, format, needed);
            return nullptr;
        }
        std::vector<qal_lunvek::general_vertical_kv_ret> results;
        int status = 0;
        {
            // The enclosing scope releases the pixels as soon as the engine returns, before any
            // Java object is built; results and status are declared outside it because they are
            // read afterwards.
            PinnedBytes pixels(env, image);
            // GetByteArrayElements failed, and the VM's OutOfMemoryError, if raised, stays pending
            // for Java to see.
            if (pixels.data() == nullptr) return nullptr;
            const std::vector<qal_lunvek::ImageFrame> frames = {{pixels.data(), width, height, pixel_format}};
            // The filtering flag is read once per request, so a change made on another thread
            // reaches later requests, not one already running.
            status = engine_of(handle)->process_lunveksdkplate(
                frames, static_cast<qal_lunvek::ImageOrientation>(orientation), _is_pre_filtering.load(), results);
        }
        if (status != 0) {
            TAV_ERROR("Process \"zazavezaz\" failed, errno {}", status);
            return nullptr;
        }
        // No results give an empty list, which lets Java tell an image without plates from a
        // failure, reported as null.
        return jni_tool::make_plate_result_list(env, results);
    });
}

}  // extern "C"

#pragma once

// Errors of the model container go straight to the Android log, whether or not the engine's
// logging is configured.

#include "platform/android_log.h"

#define CRYPT_LOG_TAG "tellix-native"
#define CRYPT_LOGE(...) \
    ::qal_lunvek::platform::android_log_print(::qal_lunvek::platform::ANDROID_LOG_PRIORITY_ERROR, CRYPT_LOG_TAG, __VA_ARGS__)

#pragma once

// Conversions between Java and the engine's types. Java strings always travel as UTF-8 bytes, so
// text that is not valid modified UTF-8 (such as supplementary characters) is never garbled.

#include <jni.h>

#include <string>

namespace jni_tool {

// The UTF-8 bytes of `text` (through String.getBytes("UTF-8")); "" for a null string or when Java
// raised an exception (which is then cleared).
std::string jstring_to_string(JNIEnv* env, jstring text);

// A new Java string decoded from the UTF-8 bytes of `text` (new String(bytes, "UTF-8")); null,
// with the Java exception left pending, on failure. The caller deletes the local reference.
jstring string_to_jstring(JNIEnv* env, const std::string& text);

// A new Java float array holding `count` values; null (exception pending) on failure.
jfloatArray floats_to_jarray(JNIEnv* env, const float* values, size_t count);

}  // namespace jni_tool

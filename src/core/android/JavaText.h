#pragma once

#include <jni.h>

#include <optional>
#include <string>

// Real UTF-8, which JNI's own conversion is not: that one splits emoji and encodes the zero character in two bytes.
// Half a surrogate pair becomes U+FFFD. Nothing for a null string.
std::optional<std::string> toUtf8(JNIEnv* env, jstring text);

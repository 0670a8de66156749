#pragma once

#include <jni.h>

#include <optional>
#include <string>
#include <string_view>

// Real UTF-8, which JNI's own conversion is not: that one splits emoji and encodes the zero character in two bytes.
// Half a surrogate pair and malformed bytes become U+FFFD.
namespace jvm {

// Nothing for a null string.
std::optional<std::string> toUtf8(JNIEnv* env, jstring text);
// A local reference; null, with an exception pending, when memory has run out.
jstring toJava(JNIEnv* env, std::string_view utf8);

} // namespace jvm

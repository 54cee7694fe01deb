#pragma once

#include <jni.h>

#include <optional>
#include <string>
#include <string_view>

#include "jni/LocalRef.h"

namespace javabridge {

// Conversions between the shell's UTF-8 text and java.lang.String. They go through UTF-16 rather than
// JNI's "modified UTF-8", which differs from UTF-8 for characters outside the basic plane (emoji) and
// for embedded NULs. Malformed UTF-8 becomes U+FFFD instead of reaching the VM.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// A new Java string; throws JavaException (OutOfMemoryError) when the VM cannot allocate it.
LocalRef<jstring> NewJavaString(JNIEnv* env, std::string_view utf8);

// The text of a Java string; a Java null gives an unset optional.
std::optional<std::string> FromJavaString(JNIEnv* env, jstring text);

}  // namespace javabridge

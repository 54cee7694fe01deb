#pragma once

#include <jni.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace javabridge {

// A failure of the bridge itself: no Java VM could be started or reached, a thread could not be attached.
class JniError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A Java exception raised by a bridged call. It has been cleared on the Java side; what remains is its
// class name ("java.lang.NoSuchMethodError") and its message (a Java null message stays unset).
class JavaException : public std::runtime_error {
 public:
  JavaException(std::string javaClass, std::optional<std::string> message);

  const std::string& JavaClass() const { return javaClass_; }
  const std::optional<std::string>& JavaMessage() const { return message_; }

 private:
  std::string javaClass_;
  std::optional<std::string> message_;
};

// Turns a pending Java exception into a JavaException (clearing it); returns quietly when none is pending.
void ThrowIfJavaException(JNIEnv* env);

}  // namespace javabridge

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace javabridge {

// One message from the Java side to a named receiver of the shell: target object, method, argument.
struct JavaMessage {
  std::string target;
  std::string method;
  std::string argument;
};

// Messages from Java to the shell. The Java side calls the static native method
//   void send(String target, String method, String argument)
// of its sender class, from any thread; the message waits here until the main thread takes it.
// A Java null becomes an empty text.
class JavaMessageInbox {
 public:
  static constexpr std::string_view kDefaultSenderClass = "com.Larkspur.Fenwick.ShellMessages";

  // Binds the sender class's native method to this inbox; a class already bound is left as it is.
  // Throws JavaException when the class or its method does not exist.
  static void Install(std::string_view senderClass = kDefaultSenderClass);

  // Every waiting message, oldest first; the inbox is empty afterwards.
  static std::vector<JavaMessage> TakeAll();
};

}  // namespace javabridge

#pragma once

#include <string>
#include <string_view>

namespace engine {
class Engine;
class Scenes;
}  // namespace engine

namespace Vesper {

// Hands the Android layer's messages to the scene object they name, on the main thread. The Java
// side sends from any thread into the Java message inbox; the messages are delivered at the start of
// the next frame. A failed delivery (no such object, no receiver of the method, an error raised by the
// receiver) is logged as one error and affects no other message.
class AndroidMessageDelivery {
 public:
  // Binds the Java sender and delivers the inbox at the start of every frame of `engine`, for the
  // engine's lifetime. Throws the bridge's errors when the Java side cannot be reached.
  static void Install(engine::Engine& engine);

  // Delivers one message now.
  static void Deliver(engine::Scenes& scenes, std::string_view target, std::string_view method,
                      const std::string& argument);
  // Delivers every message waiting in the Java inbox, oldest first.
  static void DeliverPending(engine::Scenes& scenes);
};

}  // namespace Vesper

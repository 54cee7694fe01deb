/*
 * Hands messages queued from Java to scene objects. Install sets up the inbox and a pre-frame
 * hook; the hook empties the inbox and delivers each message by object name and method name.
 */
#include "platform/AndroidMessageDelivery.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Scenes.h"
#include "jni/JavaMessageInbox.h"
#include "platform/AndroidMessageReceiver.h"

namespace Vesper {

void AndroidMessageDelivery::Install(engine::Engine& engine) {
  javabridge::JavaMessageInbox::Install();
  // The hook keeps a reference to the engine, which must therefore outlive the subscription.
  engine.preFrameHooks().Subscribe([&engine] { DeliverPending(engine.scenes()); });
}

void AndroidMessageDelivery::Deliver(engine::Scenes& scenes, std::string_view target, std::string_view method,
                                     const std::string& argument) {
  const std::string address = std::string(target) + "." + std::string(method);
  engine::SceneObject* object = scenes.FindObject(target);
  if (object == nullptr) {
    engine::log::Error("Android message for " + address + ": no such scene object");
    return;
  }
  // An exception is caught per message, so one failing receiver does not stop the rest of the
  // batch.
  try {
    for (AndroidMessageReceiver* receiver : object->GetComponents<AndroidMessageReceiver>()) {
      // The first receiver that accepts the method ends the search; later ones do not see the
      // message.
      if (receiver->ReceiveAndroidMessage(method, argument)) return;
    }
    engine::log::Error("Android message for " + address + ": no receiver of that method");
  } catch (const std::exception& error) {
    engine::log::Error("Android message for " + address + " failed: " + error.what());
  }
}

void AndroidMessageDelivery::DeliverPending(engine::Scenes& scenes) {
  for (const javabridge::JavaMessage& message : javabridge::JavaMessageInbox::TakeAll()) {
    Deliver(scenes, message.target, message.method, message.argument);
  }
}

}  // namespace Vesper

/*
 * Queues the calls that Java makes to a native method until C++ code collects them. Install
 * registers Send with the VM for a sender class; each Java call then runs Send, which appends the
 * converted strings to one process-wide inbox, and TakeAll empties it. One mutex guards both the
 * waiting messages and the set of bound classes.
 */
#include "jni/JavaMessageInbox.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

#include "jni/JavaException.h"
#include "jni/JavaRuntime.h"
#include "jni/JavaStrings.h"

namespace javabridge {
namespace {

struct Inbox {
  std::mutex mutex;
  std::vector<JavaMessage> messages;
  std::set<std::string, std::less<>> boundClasses;
};

Inbox& TheInbox() {
  static Inbox inbox;
  return inbox;
}

// Runs on the Java caller's thread; nothing may be thrown back into the VM.
void JNICALL Send(JNIEnv* env, jclass, jstring target, jstring method, jstring argument) {
  try {
    // Converted before the lock is taken, so other threads wait only for the append.
    JavaMessage message{FromJavaString(env, target).value_or(""), FromJavaString(env, method).value_or(""),
                        FromJavaString(env, argument).value_or("")};
    Inbox& inbox = TheInbox();
    std::lock_guard lock(inbox.mutex);
    inbox.messages.push_back(std::move(message));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "a message from Java was dropped: %s\n", error.what());
  }
}

}  // namespace

void JavaMessageInbox::Install(std::string_view senderClass) {
  Inbox& inbox = TheInbox();
  // Held through the registration, so two threads cannot bind the same class at once.
  std::lock_guard lock(inbox.mutex);
  if (inbox.boundClasses.contains(senderClass)) return;
  JNIEnv* env = JavaRuntime::CurrentEnv();
  LocalRef<jclass> sender = JavaRuntime::FindClass(env, senderClass);
  const JNINativeMethod method{const_cast<char*>("send"),
                               const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
                               reinterpret_cast<void*>(&Send)};
  env->RegisterNatives(sender.Get(), &method, 1);
  ThrowIfJavaException(env);
  // Recorded last: when the lookup or registration throws, the class stays unbound and a later
  // call tries again.
  inbox.boundClasses.emplace(senderClass);
}

std::vector<JavaMessage> JavaMessageInbox::TakeAll() {
  Inbox& inbox = TheInbox();
  std::lock_guard lock(inbox.mutex);
  // Swaps in an empty list under the lock; a message sent afterwards waits for the next call.
  return std::exchange(inbox.messages, {});
}

}  // namespace javabridge

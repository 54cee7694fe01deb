#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <queue>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "platform/AndroidMessageReceiver.h"

// Receives the Android layer's messages, sent to the hidden scene object "PlatformObject" and its
// operation "OnMessage" with one JSON text. Each message is parsed strictly into a PlatformMsg and
// queued; once per frame the queue is emptied, oldest first.
class PlatformScript : public engine::Component, public Vesper::AndroidMessageReceiver {
 public:
  struct PlatformMsg {
    std::int32_t iMsgId = 0;
    std::int32_t iPararm1 = 0;
    std::int32_t iPararm2 = 0;
    std::int32_t iPararm3 = 0;
    std::string strParam1;
    std::string strParam2;
    std::string strParam3;

    friend bool operator==(const PlatformMsg&, const PlatformMsg&) = default;
  };

  // A message that is not a JSON object with the seven members of the right types.
  class MessageError : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  // Called with each message as the per-frame step takes it off the queue; empty: the message is dropped.
  std::function<void(const PlatformMsg&)> messageTaken;

  // Far above the flat messages of the wire format; a message nested deeper is refused before
  // anything recurses over it.
  static constexpr std::size_t kDefaultMaxNesting = 64;
  // The limit of the build settings' "nestingLimits": {"androidMessage": N}; the default when unset.
  static std::size_t MaxNestingFrom(const nlohmann::json& settings);

  // The wire format: "iMsgId", "iPararm1".."iPararm3" (32-bit integers, no fraction) and
  // "strParam1".."strParam3" (strings, not null). Throws MessageError naming the first problem and
  // quoting at most a short prefix of the input.
  static PlatformMsg ParseMessage(std::string_view param, std::size_t maxNesting = kDefaultMaxNesting);

  // Nesting limit of the messages this receiver takes.
  std::size_t maxNesting = kDefaultMaxNesting;

  std::size_t pendingCount() const { return msgQueue.size(); }

  bool ReceiveAndroidMessage(std::string_view method, const std::string& argument) override;
  void OnFrame() override;

 protected:
  // Parses and queues one message; a malformed one throws MessageError and queues nothing.
  void OnMessage(const std::string& param);

 private:
  static constexpr std::int32_t PLATFORM_MSG_QQLOGINCALLBACK = 1;
  static constexpr std::int32_t PLATFORM_MSG_WXLOGINCALLBACK = 2;

  std::queue<PlatformMsg> msgQueue;
};

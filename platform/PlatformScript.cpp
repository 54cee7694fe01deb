/*
 * Turns JSON text from the Android layer into typed messages and holds them until the next frame
 * step. ReceiveAndroidMessage passes the text to OnMessage, which parses it and queues the result;
 * OnFrame later empties the queue into messageTaken. Parsing is all or nothing: the first problem
 * throws, so the queue holds only complete messages.
 */
#include "platform/PlatformScript.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/JsonNesting.h"
#include "engine/core/QuotedPrefix.h"

namespace {

using Json = nlohmann::json;

// The returned reference points into `message`, which must outlive it.
const Json& Member(const Json& message, const char* key) {
  const auto found = message.find(key);
  if (found == message.end())
    throw PlatformScript::MessageError(std::string("platform message: missing key \"") + key + "\"");
  return *found;
}

bool FitsInt32(const Json& value) {
  // The parser stores non-negative integers as unsigned, so they are compared as unsigned:
  // 2147483647 passes, 2147483648 does not. Negative numbers take the signed path below, down to
  // -2147483648.
  if (value.is_number_unsigned())
    return value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int32_t>::max());
  if (!value.is_number_integer()) return false;  // fractions, exponents, strings, null, booleans
  const std::int64_t number = value.get<std::int64_t>();
  return number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max();
}

std::int32_t IntMember(const Json& message, const char* key) {
  const Json& value = Member(message, key);
  if (!FitsInt32(value)) {
    throw PlatformScript::MessageError(std::string("platform message: \"") + key +
                                       "\" is not a 32-bit integer: " + engine::QuotedPrefix(value.dump()));
  }
  // The range check has passed, so neither the read as 64 bits nor the narrowing can change the
  // value.
  return static_cast<std::int32_t>(value.get<std::int64_t>());
}

std::string StringMember(const Json& message, const char* key) {
  const Json& value = Member(message, key);
  if (!value.is_string()) {
    throw PlatformScript::MessageError(std::string("platform message: \"") + key +
                                       "\" is not a string: " + engine::QuotedPrefix(value.dump()));
  }
  return value.get<std::string>();
}

}  // namespace

std::size_t PlatformScript::MaxNestingFrom(const nlohmann::json& settings) {
  return engine::NestingLimitSetting(settings, "androidMessage", kDefaultMaxNesting);
}

PlatformScript::PlatformMsg PlatformScript::ParseMessage(std::string_view param, std::size_t maxNesting) {
  // The parser itself does not recurse; what follows (printing a member for the error line) does, so
  // the nesting is checked first.
  const Json message = Json::parse(param, nullptr, false);
  // With exceptions switched off, the parser reports bad text as a discarded value, which is
  // turned into a MessageError here.
  if (message.is_discarded()) throw MessageError("platform message: not valid JSON: " + engine::QuotedPrefix(param));
  if (!engine::JsonNestingWithin(message, maxNesting)) {
    throw MessageError("platform message: nested more than " + std::to_string(maxNesting) +
                       " levels deep: " + engine::QuotedPrefix(param));
  }
  if (!message.is_object()) throw MessageError("platform message: not a JSON object: " + engine::QuotedPrefix(param));
  // Members are read in this fixed order, so with several faults the first one in the order is
  // reported. Extra members are ignored.
  PlatformMsg parsed;
  parsed.iMsgId = IntMember(message, "iMsgId");
  parsed.iPararm1 = IntMember(message, "iPararm1");
  parsed.iPararm2 = IntMember(message, "iPararm2");
  parsed.iPararm3 = IntMember(message, "iPararm3");
  parsed.strParam1 = StringMember(message, "strParam1");
  parsed.strParam2 = StringMember(message, "strParam2");
  parsed.strParam3 = StringMember(message, "strParam3");
  return parsed;
}

// False means only that the method name is unknown; a malformed argument leaves as an exception
// instead.
bool PlatformScript::ReceiveAndroidMessage(std::string_view method, const std::string& argument) {
  if (method != "OnMessage") return false;
  OnMessage(argument);
  return true;
}

void PlatformScript::OnMessage(const std::string& param) { msgQueue.push(ParseMessage(param, maxNesting)); }

void PlatformScript::OnFrame() {
  while (!msgQueue.empty()) {
    // The message leaves the queue before the callback runs, so a callback that throws loses that
    // one message and the rest wait for the next call. Messages queued by the callback are handled
    // in this same loop.
    const PlatformMsg message = std::move(msgQueue.front());
    msgQueue.pop();
    if (messageTaken) messageTaken(message);
  }
}

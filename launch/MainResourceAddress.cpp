// Main's resource-address request: ask the configuration server for the resource version and the
// content address, retrying every 0.1 s of game time until an answer is usable.
#include <chrono>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/QuotedPrefix.h"
#include "engine/web/WebForm.h"
#include "engine/web/WebRequest.h"
#include "launch/Logger.h"
#include "launch/Main.h"
#include "versioning/manager/VersionManager.h"

namespace Vesper {
namespace {

// The UTF-8 forms of the white space the module runtime's trim removes: ASCII's and Unicode's
// (U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
// clang-format off
constexpr std::string_view kWhiteSpace[] = {
    " ", "\t", "\n", "\v", "\f", "\r", "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80",
    "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85",
    "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
    "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
// clang-format on

// The byte length of the white-space character `text` starts (or, with `atEnd`, ends) with; 0 if none.
size_t WhiteSpaceLength(std::string_view text, bool atEnd) {
  for (std::string_view space : kWhiteSpace)
    if (atEnd ? text.ends_with(space) : text.starts_with(space)) return space.size();
  return 0;
}

std::string Trim(const std::string& text) {
  std::string_view rest = text;
  while (size_t length = WhiteSpaceLength(rest, false)) rest.remove_prefix(length);
  while (size_t length = WhiteSpaceLength(rest, true)) rest.remove_suffix(length);
  return std::string(rest);
}

// The answer as quoted in an error line: retries log it ten times a second, so a long body (a web
// page instead of the answer) is cut after a few hundred bytes, at a character boundary.
std::string Quote(const std::string& text) { return engine::QuotedPrefix(text, 200); }

}  // namespace

engine::Expected<Main::ResourceAddr> Main::ParseResourceAddr(const std::string& text) {
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    return engine::Expected<ResourceAddr>::Failure("resource address answer is not valid JSON: " + Quote(text));
  }
  if (!doc.is_object()) {
    return engine::Expected<ResourceAddr>::Failure("resource address answer is not a JSON object: " + Quote(text));
  }
  auto ver = doc.find("ver");
  if (ver == doc.end() || !ver->is_string()) {
    return engine::Expected<ResourceAddr>::Failure("resource address answer has no string \"ver\": " + Quote(text));
  }
  auto url = doc.find("url");
  if (url != doc.end() && !url->is_string()) {
    return engine::Expected<ResourceAddr>::Failure("resource address answer has a \"url\" that is not a string: " + Quote(text));
  }
  return ResourceAddr{ver->get<std::string>(), url == doc.end() ? std::string() : url->get<std::string>()};
}

engine::Status Main::UseResourceAddr(const std::string& body) {
  const engine::Expected<ResourceAddr> parsed = ParseResourceAddr(body);
  if (!parsed) return engine::Status::Failure(parsed.error());
  const ResourceAddr& addr = *parsed;
  ResVersion = addr.ver;
  std::string contentUrl;
  switch (AppChannel) {
    case ChannelType::Official:
    case ChannelType::iOS:
    case ChannelType::Corvid:
      contentUrl = addr.url;
      break;
    case ChannelType::TapTap:
      contentUrl = addr.url + ChannelName(AppChannel) + "/";
      break;
    default:
      engine::log::Info("ver=" + addr.ver + ", url=" + addr.url);
      contentUrl = devContentUrl_;
      break;
  }
  if (versioning::VersionManager::HasCurrent()) versioning::VersionManager::Current().set_downloadURL(contentUrl);
  JumpToState(State::UpdateResourceFromNet);
  return engine::Status::Ok();
}

engine::Routine Main::GetGameResourceAddr() {
  for (;;) {
    engine::WebForm form;
    form.AddField("app_version", engine::Engine::Current().app().version);
    form.AddField("channel", ChannelName(AppChannel));
    // One request at a time; leaving the loop body (or the routine being stopped) releases it.
    engine::WebRequest request = engine::WebRequest::Post(VersionURL(), form);
    request.SetTimeout(std::chrono::seconds(resourceAddressTimeoutSeconds_));
    request.SetMaxBodySize(static_cast<std::uint64_t>(resourceAddressMaxBytes_));
    request.Send();
    co_await request;

    // A 200 whose body did not arrive whole (cut off, or above the cap) is a network failure.
    if (request.StatusCode() != 200 || !request.ErrorText().empty()) {
      std::string error = request.ErrorText();
      Logger::LogError(error.empty() ? "HTTP " + std::to_string(request.StatusCode()) : error);
    } else {
      std::string text = Trim(request.BodyText());
      if (text.empty()) {
        Logger::LogError("");
      } else if (const engine::Status used = UseResourceAddr(text)) {
        co_return;
      } else {
        Logger::LogError(used.error());
      }
    }
    request.Dispose();
    co_await engine::WaitSeconds(0.1f);
  }
}

}  // namespace Vesper

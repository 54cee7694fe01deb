// Main's resource-address request: ask the configuration server for the resource version and the
// content address, retrying every 0.1 s of game time until an answer is usable.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/web/WebForm.h"
#include "engine/web/WebRequest.h"
#include "launch/Logger.h"
#include "launch/Main.h"
#include "versioning/manager/VersionManager.h"

namespace Vesper {
namespace {

bool IsWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The code point of the UTF-8 sequence of `length` bytes at `at`; 0xFFFD when it is malformed.
char32_t CodePointAt(const std::string& text, size_t at, size_t length) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
  if (length == 1) return byte(0);
  char32_t c = byte(0) & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (byte(i) & 0x3F);
  }
  return c;
}

size_t SequenceLength(unsigned char lead) {
  return lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
}

// White space off both ends, Unicode's as well as ASCII's (a server may pad with U+3000).
std::string Trim(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last) {
    const size_t length = std::min(SequenceLength(static_cast<unsigned char>(text[first])), last - first);
    if (!IsWhiteSpace(CodePointAt(text, first, length))) break;
    first += length;
  }
  while (last > first) {
    size_t start = last - 1;
    while (start > first && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    if (!IsWhiteSpace(CodePointAt(text, start, last - start))) break;
    last = start;
  }
  return text.substr(first, last - first);
}

// The answer as quoted in an error line: retries log it ten times a second, so a long body (a web
// page instead of the answer) is cut after a few hundred bytes, at a character boundary.
std::string Quote(const std::string& text) {
  constexpr size_t kMaxQuoted = 200;
  if (text.size() <= kMaxQuoted) return text;
  size_t cut = kMaxQuoted;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // UTF-8 continuation
  return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
}

// "ver" must be a string; "url" may be missing (it reads as empty) but not of another type.
bool ParseResourceAddr(const std::string& text, Main::ResourceAddr& out, std::string& problem) {
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    problem = "resource address answer is not valid JSON: " + Quote(text);
    return false;
  }
  if (!doc.is_object()) {
    problem = "resource address answer is not a JSON object: " + Quote(text);
    return false;
  }
  auto ver = doc.find("ver");
  if (ver == doc.end() || !ver->is_string()) {
    problem = "resource address answer has no string \"ver\": " + Quote(text);
    return false;
  }
  auto url = doc.find("url");
  if (url != doc.end() && !url->is_string()) {
    problem = "resource address answer has a \"url\" that is not a string: " + Quote(text);
    return false;
  }
  out.ver = ver->get<std::string>();
  out.url = url == doc.end() ? std::string() : url->get<std::string>();
  return true;
}

}  // namespace

bool Main::UseResourceAddr(const std::string& body, std::string& problem) {
  ResourceAddr addr;
  if (!ParseResourceAddr(body, addr, problem)) return false;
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
  return true;
}

engine::Routine Main::GetGameResourceAddr() {
  for (;;) {
    engine::WebForm form;
    form.AddField("app_version", engine::Engine::Current().app().version);
    form.AddField("channel", ChannelName(AppChannel));
    // One request at a time; leaving the loop body (or the routine being stopped) releases it.
    engine::WebRequest request = engine::WebRequest::Post(VersionURL(), form);
    request.Send();
    co_await request;

    if (request.StatusCode() != 200) {
      std::string error = request.ErrorText();
      Logger::LogError(error.empty() ? "HTTP " + std::to_string(request.StatusCode()) : error);
    } else {
      std::string text = Trim(request.BodyText());
      std::string problem;
      if (text.empty()) {
        Logger::LogError("");
      } else if (UseResourceAddr(text, problem)) {
        co_return;
      } else {
        Logger::LogError(problem);
      }
    }
    request.Dispose();
    co_await engine::WaitSeconds(0.1f);
  }
}

}  // namespace Vesper

#pragma once

#include <cctype>
#include <string_view>

namespace engine {

// The protocols (libcurl's list) a transfer of `url` may follow a redirect to: an https address
// only to https, so that a redirect cannot strip the encryption (and the server's proof of
// identity) that the address asked for; any other web address to http or https.
inline const char* RedirectProtocolsFor(std::string_view url) {
  constexpr std::string_view secure = "https://";
  if (url.size() < secure.size()) return "http,https";
  for (std::size_t i = 0; i < secure.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != secure[i]) return "http,https";
  return "https";
}

}  // namespace engine

/*
 * Builds a form body by passing each name and value through EncodeComponent before joining them,
 * so an '&' or '=' inside the data cannot pass for a separator.
 */
#include "engine/web/WebForm.h"

namespace engine {

namespace {

bool IsKeptAsIs(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
         c == '.' || c == '_';
}

}  // namespace

void WebForm::AddField(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }

std::string WebForm::Encode() const {
  std::string body;
  for (const auto& [name, value] : fields_) {
    // Even an empty field adds its '=', so the body is empty only before the first one.
    if (!body.empty()) body += '&';
    body += EncodeComponent(name);
    body += '=';
    body += EncodeComponent(value);
  }
  return body;
}

std::string WebForm::EncodeComponent(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  // Unsigned, so that bytes from 0x80 up give table indexes 0 to 15: 0xC3 becomes %C3.
  for (unsigned char c : text) {
    if (IsKeptAsIs(c)) {
      encoded += static_cast<char>(c);
    } else if (c == ' ') {
      encoded += '+';
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0x0F];
    }
  }
  return encoded;
}

}  // namespace engine

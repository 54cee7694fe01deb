#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

// Fields of an "application/x-www-form-urlencoded" body. Fields keep the order in which they
// were added, and a name may appear more than once.
class WebForm {
 public:
  using Field = std::pair<std::string, std::string>;

  void AddField(std::string name, std::string value);

  const std::vector<Field>& Fields() const { return fields_; }
  bool Empty() const { return fields_.empty(); }

  // The encoded body: name=value pairs joined by '&', UTF-8 bytes percent-encoded, space as '+'.
  std::string Encode() const;

  // Encodes one name or value the way a browser encodes form data: ASCII letters, digits and
  // "*-._" stay, space becomes '+', every other byte becomes %XX (upper-case hex).
  static std::string EncodeComponent(const std::string& text);

  static constexpr const char* kContentType = "application/x-www-form-urlencoded";

 private:
  std::vector<Field> fields_;
};

}  // namespace engine

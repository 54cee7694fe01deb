#pragma once

#include <string>
#include <string_view>

namespace javabridge {

// Android runtime permissions, queried and requested through the app's Java permission helper
// (static boolean isGranted(String) and void request(String)). A request only asks: the answer comes
// later, from the user, and is read with IsGranted().
class RuntimePermissions {
 public:
  static constexpr std::string_view kDefaultHelperClass = "com.Larkspur.Fenwick.RuntimePermissions";

  explicit RuntimePermissions(std::string helperClass = std::string(kDefaultHelperClass));

  bool IsGranted(const std::string& permission) const;
  void Request(const std::string& permission) const;

 private:
  std::string helperClass_;
};

}  // namespace javabridge

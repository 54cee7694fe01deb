#pragma once
#include <cstdio>
#include <string>

namespace vesper_app {

// The loading view mirrored to a terminal as one updating line: a bar, the percentage and the tip.
// On a terminal the line is rewritten in place; into a file or pipe a line is written only when the
// tip changes or the bar passes another tenth.
class ProgressLine {
 public:
  explicit ProgressLine(std::FILE* out);
  ~ProgressLine();
  void Show(float percent, const std::string& tip);
  void Finish();

 private:
  std::FILE* out_;
  bool terminal_;
  std::string lastTip_;
  int lastPercent_ = -1;
  int lastTenth_ = -1;
  bool open_ = false;
};

}  // namespace vesper_app

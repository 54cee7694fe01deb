/*
 * Show turns a fraction into a fixed-width text bar, skipping values equal to those last written,
 * and Finish ends the line left open on a terminal.
 */
#include "app/ProgressLine.h"

#include <unistd.h>

#include <algorithm>

namespace vesper_app {

ProgressLine::ProgressLine(std::FILE* out) : out_(out), terminal_(isatty(fileno(out)) != 0) {}

ProgressLine::~ProgressLine() { Finish(); }

void ProgressLine::Show(float percent, const std::string& tip) {
  int whole = static_cast<int>(std::clamp(percent, 0.0f, 1.0f) * 100.0f + 0.5f);
  int tenth = whole / 10;
  if (whole == lastPercent_ && tip == lastTip_) return;
  if (!terminal_ && tip == lastTip_ && tenth == lastTenth_) return;
  lastPercent_ = whole;
  lastTenth_ = tenth;
  lastTip_ = tip;
  constexpr int kWidth = 30;
  // Integer division rounds down: 99 gives 29 of 30 cells, so the bar is full only at 100.
  int filled = whole * kWidth / 100;
  std::string bar(filled, '#');
  bar.append(kWidth - filled, '.');
  if (terminal_)
    std::fprintf(out_, "\r\033[2K[%s] %3d%% %s", bar.c_str(), whole, tip.c_str());
  else
    std::fprintf(out_, "[%s] %3d%% %s\n", bar.c_str(), whole, tip.c_str());
  std::fflush(out_);
  open_ = terminal_;
}

void ProgressLine::Finish() {
  if (open_) std::fputc('\n', out_);
  // Cleared so that a repeated call, such as the destructor's, adds no second line break.
  open_ = false;
  std::fflush(out_);
}

}  // namespace vesper_app

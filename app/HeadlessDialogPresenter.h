#pragma once
#include <cstdio>
#include <memory>
#include <optional>

namespace versioning {
class Dialog;
}

namespace vesper_app {

// Answers update dialogs without a screen: with a fixed answer (--answer), by asking on the terminal,
// or, with neither, by cancelling (so that an unattended run never waits for nobody).
class HeadlessDialogPresenter {
 public:
  HeadlessDialogPresenter(std::optional<bool> fixedAnswer, std::FILE* in, std::FILE* out);
  void Present(const std::shared_ptr<versioning::Dialog>& dialog) const;

 private:
  bool AskOnTerminal(const versioning::Dialog& dialog) const;

  std::optional<bool> fixedAnswer_;
  std::FILE* in_;
  std::FILE* out_;
  bool terminal_;
};

}  // namespace vesper_app

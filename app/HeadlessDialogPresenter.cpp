/*
 * Prints a dialog as text, takes the answer from the fixed value, the terminal or the cancel
 * fallback, in that order, then prints the chosen caption and closes the dialog with it.
 */
#include "app/HeadlessDialogPresenter.h"

#include <string>
#include <unistd.h>

#include "versioning/dialog/Dialog.h"

namespace vesper_app {

// A null in counts as no terminal, and fileno is then not called.
HeadlessDialogPresenter::HeadlessDialogPresenter(std::optional<bool> fixedAnswer, std::FILE* in, std::FILE* out)
    : fixedAnswer_(fixedAnswer), in_(in), out_(out), terminal_(in && isatty(fileno(in)) != 0) {}

void HeadlessDialogPresenter::Present(const std::shared_ptr<versioning::Dialog>& dialog) const {
  std::fprintf(out_, "\n%s: %s\n", dialog->title().c_str(), dialog->content().c_str());
  bool confirmed;
  if (fixedAnswer_) {
    confirmed = *fixedAnswer_;
  } else if (terminal_) {
    confirmed = AskOnTerminal(*dialog);
  } else {
    confirmed = false;
    std::fprintf(out_, "(no --answer and no terminal to ask on: %s)\n", dialog->cancelCaption().c_str());
  }
  std::fprintf(out_, "-> %s\n", confirmed ? dialog->confirmCaption().c_str() : dialog->cancelCaption().c_str());
  // Flushed first, so the answer is out before whatever Close sets off.
  std::fflush(out_);
  dialog->Close(confirmed);
}

bool HeadlessDialogPresenter::AskOnTerminal(const versioning::Dialog& dialog) const {
  for (;;) {
    std::fprintf(out_, "  [1] %s   [2] %s > ", dialog.confirmCaption().c_str(), dialog.cancelCaption().c_str());
    std::fflush(out_);
    char line[64];
    if (!std::fgets(line, sizeof line, in_)) return false;  // end of input counts as cancel
    std::string answer(line);
    // Only the start of the line counts, in lower case: yes confirms, no cancels, and an empty
    // line asks again.
    if (answer.starts_with("1") || answer.starts_with("y")) return true;
    if (answer.starts_with("2") || answer.starts_with("n")) return false;
  }
}

}  // namespace vesper_app

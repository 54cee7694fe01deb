/*
 * Connects the dialog list to two ways of answering: a fixed choice, or a line typed at a
 * terminal. Each presenter subscribes in its constructor and unsubscribes in its destructor, so
 * the dialog list must outlive it. When a dialog opens, the answer is passed to the defer
 * function, or run on the spot if there is none.
 */
#include "versioning/dialog/DialogPresenters.h"

#include <istream>
#include <ostream>
#include <string>

namespace versioning {

namespace {

// Inner spaces are kept and text of nothing but whitespace becomes empty; " 1\r" becomes "1",
// which lets input with Windows line ends match.
std::string Trimmed(std::string text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

void DeferOrRun(const DeferCall& defer, std::function<void()> call) {
  if (defer)
    defer(std::move(call));
  else
    call();
}

}  // namespace

AnswerPresenter::AnswerPresenter(Dialogs& dialogs, bool confirm, std::ostream& out, DeferCall defer)
    : dialogs_(dialogs) {
  id_ = dialogs_.AddPresenter([confirm, &out, defer](const std::shared_ptr<Dialog>& dialog) {
    // A deferred answer can run after the presenter is gone, as unsubscribing does not cancel it.
    // It therefore holds no pointer to the presenter, but the stream must still exist by then. The
    // weak pointer keeps a waiting answer from prolonging the dialog's life.
    DeferOrRun(defer, [confirm, &out, weak = std::weak_ptr<Dialog>(dialog)] {
      auto open = weak.lock();
      // Another presenter may have answered, or the list may have been dismissed, in the meantime.
      if (!open || open->isDone()) return;
      out << "[" << open->title() << "] " << open->content() << " -> "
          << (confirm ? open->confirmCaption() : open->cancelCaption()) << std::endl;
      open->Close(confirm);
    });
  });
}

AnswerPresenter::~AnswerPresenter() { dialogs_.RemovePresenter(id_); }

TerminalPresenter::TerminalPresenter(Dialogs& dialogs, std::istream& in, std::ostream& out, DeferCall defer)
    : dialogs_(dialogs) {
  id_ = dialogs_.AddPresenter([&in, &out, defer](const std::shared_ptr<Dialog>& dialog) {
    DeferOrRun(defer, [&in, &out, weak = std::weak_ptr<Dialog>(dialog)] {
      if (auto open = weak.lock(); open && !open->isDone()) Ask(*open, in, out);
    });
  });
}

TerminalPresenter::~TerminalPresenter() { dialogs_.RemovePresenter(id_); }

void TerminalPresenter::Ask(Dialog& dialog, std::istream& in, std::ostream& out) {
  out << "\n[" << dialog.title() << "] " << dialog.content() << "\n  1) " << dialog.confirmCaption() << "   2) "
      << dialog.cancelCaption() << "\n";
  for (;;) {
    out << "> " << std::flush;
    std::string line;
    // Without this exit, a closed input would make the loop spin forever.
    if (!std::getline(in, line)) {
      out << "\n(no input: " << dialog.cancelCaption() << ")" << std::endl;
      dialog.Close(false);
      return;
    }
    line = Trimmed(line);
    // Captions are trimmed like the input but compared case-sensitively. Confirm is tested first,
    // so it wins if both captions are equal.
    if (line == "1" || line == Trimmed(dialog.confirmCaption())) {
      dialog.Close(true);
      return;
    }
    if (line == "2" || line == Trimmed(dialog.cancelCaption())) {
      dialog.Close(false);
      return;
    }
    out << "Please answer 1 or 2." << std::endl;
  }
}

}  // namespace versioning

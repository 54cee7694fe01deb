#pragma once

#include <functional>
#include <iosfwd>
#include <memory>

#include "versioning/dialog/Dialogs.h"

namespace versioning {

// Runs `answer` a little later (e.g. in the next frame's pump), so that a dialog is never
// answered inside the call that opened it.
using DeferCall = std::function<void(std::function<void()> answer)>;

// Headless runs: answers every dialog with a fixed choice and writes the question and the
// answer to `out`.
class AnswerPresenter {
 public:
  AnswerPresenter(Dialogs& dialogs, bool confirm, std::ostream& out, DeferCall defer);
  ~AnswerPresenter();
  AnswerPresenter(const AnswerPresenter&) = delete;
  AnswerPresenter& operator=(const AnswerPresenter&) = delete;

 private:
  Dialogs& dialogs_;
  int id_;
};

// A terminal: shows each dialog on `out` and reads the choice from `in` ("1" or the confirm
// caption confirms, "2" or the cancel caption cancels); the end of the input cancels.
class TerminalPresenter {
 public:
  TerminalPresenter(Dialogs& dialogs, std::istream& in, std::ostream& out, DeferCall defer);
  ~TerminalPresenter();
  TerminalPresenter(const TerminalPresenter&) = delete;
  TerminalPresenter& operator=(const TerminalPresenter&) = delete;

  // Reads one answer for `dialog` (blocking) and closes it.
  static void Ask(Dialog& dialog, std::istream& in, std::ostream& out);

 private:
  Dialogs& dialogs_;
  int id_;
};

}  // namespace versioning

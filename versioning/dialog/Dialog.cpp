/*
 * Keeps the list of open dialogs and settles each dialog once. Show appends a dialog and hands it
 * to the presenters, one of which later calls Close, which passes the answer to the callback. A
 * closed dialog is not removed at that moment: it stays in the list until the next call that
 * prunes.
 */
#include "versioning/dialog/Dialog.h"

#include <algorithm>

#include "versioning/dialog/Dialogs.h"

namespace versioning {

Dialog::Dialog(std::string title, std::string content, std::string confirmCaption, std::string cancelCaption,
               Callback callback)
    : title_(std::move(title)),
      content_(std::move(content)),
      confirmCaption_(std::move(confirmCaption)),
      cancelCaption_(std::move(cancelCaption)),
      callback_(std::move(callback)) {}

void Dialog::Close(bool confirmed) {
  if (done_) return;
  done_ = true;
  result_ = confirmed;
  // The dialog is already marked done and the callback moved out, so a callback that closes the
  // dialog again does nothing, and its captures are released when this call ends.
  auto callback = std::move(callback_);
  callback_ = nullptr;
  if (callback) callback(confirmed);
}

void Dialog::Dismiss() {
  if (done_) return;
  done_ = true;
  result_ = false;
  callback_ = nullptr;
}

std::shared_ptr<Dialog> Dialogs::Show(std::string title, std::string content, std::string confirmCaption,
                                      std::string cancelCaption, Dialog::Callback callback) {
  auto dialog = std::make_shared<Dialog>(std::move(title), std::move(content), std::move(confirmCaption),
                                         std::move(cancelCaption), std::move(callback));
  Prune();
  dialogs_.push_back(dialog);
  // Because of the copy, a presenter removed during the loop is still called for this dialog, and
  // one added during it is not.
  auto presenters = presenters_;  // a presenter may answer at once and open the next dialog
  for (auto& [id, presenter] : presenters)
    if (presenter) presenter(dialog);
  // May already be done if a presenter answered at once.
  return dialog;
}

std::shared_ptr<Dialog> Dialogs::current() {
  Prune();
  return dialogs_.empty() ? nullptr : dialogs_.front();
}

std::vector<std::shared_ptr<Dialog>> Dialogs::open() {
  Prune();
  return dialogs_;
}

int Dialogs::AddPresenter(Presenter presenter) {
  presenters_.emplace_back(nextPresenterId_, std::move(presenter));
  // Ids count up from 1 and are not reused after removal, so an old id cannot remove a newer
  // presenter.
  return nextPresenterId_++;
}

void Dialogs::RemovePresenter(int id) {
  std::erase_if(presenters_, [id](const auto& entry) { return entry.first == id; });
}

void Dialogs::CloseAll() {
  // Emptying the member first means no dialog is still listed while it is being dismissed.
  auto dialogs = std::move(dialogs_);
  dialogs_.clear();
  for (auto& dialog : dialogs) dialog->Dismiss();
}

void Dialogs::Prune() {
  std::erase_if(dialogs_, [](const auto& dialog) { return dialog->isDone(); });
}

}  // namespace versioning

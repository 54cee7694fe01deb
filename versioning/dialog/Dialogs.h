#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "versioning/dialog/Dialog.h"

namespace versioning {

// The open dialogs, oldest first; the oldest is the one on show. Presenters subscribe to be
// told when a dialog opens.
class Dialogs {
 public:
  using Presenter = std::function<void(const std::shared_ptr<Dialog>&)>;

  std::shared_ptr<Dialog> Show(std::string title, std::string content, std::string confirmCaption,
                               std::string cancelCaption, Dialog::Callback callback = {});

  // The dialog on show (the oldest still open), or null.
  std::shared_ptr<Dialog> current();
  std::vector<std::shared_ptr<Dialog>> open();

  int AddPresenter(Presenter presenter);
  void RemovePresenter(int id);

  // Closes every open dialog without an answer.
  void CloseAll();

 private:
  void Prune();

  std::vector<std::shared_ptr<Dialog>> dialogs_;
  std::vector<std::pair<int, Presenter>> presenters_;
  int nextPresenterId_ = 1;
};

}  // namespace versioning

#pragma once

#include <functional>
#include <string>

namespace versioning {

// A modal question with two buttons. It stays open until Close is called (by a presenter: the
// on-screen view, the headless --answer switch, the terminal, or a test); afterwards `result`
// tells whether the confirm button was pressed and the callback, if any, has received it once.
class Dialog {
 public:
  using Callback = std::function<void(bool confirmed)>;

  Dialog(std::string title, std::string content, std::string confirmCaption, std::string cancelCaption,
         Callback callback = {});

  const std::string& title() const { return title_; }
  const std::string& content() const { return content_; }
  const std::string& confirmCaption() const { return confirmCaption_; }
  const std::string& cancelCaption() const { return cancelCaption_; }

  bool isDone() const { return done_; }
  bool IsDone() const { return done_; }  // lets a routine wait until it closes
  bool result() const { return result_; }

  // Closes with the button pressed; a second call changes nothing.
  void Close(bool confirmed);
  // Closes without an answer (shutdown): result false, the callback is not called.
  void Dismiss();

 private:
  std::string title_, content_, confirmCaption_, cancelCaption_;
  Callback callback_;
  bool done_ = false;
  bool result_ = false;
};

}  // namespace versioning

#pragma once
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/EngineLog.h"

namespace engine {

// A UI control's event (a button's click, a value change): listeners added in the UI template or at
// run time, called in the order added. A listener that throws is logged and the others still run.
template <class... Args>
class UIAction {
 public:
  using Listener = std::function<void(Args...)>;

  int AddListener(Listener listener) {
    listeners_.push_back({next_, std::move(listener)});
    return next_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  void Invoke(Args... args) const {
    auto snapshot = listeners_;
    for (const auto& e : snapshot) {
      if (!e.listener) continue;
      try {
        e.listener(args...);
      } catch (const std::exception& ex) {
        log::Exception(std::string("UI action listener threw: ") + ex.what());
      } catch (...) {
        log::Exception("UI action listener threw an unknown exception");
      }
    }
  }

 private:
  struct Entry {
    int id;
    Listener listener;
  };
  std::vector<Entry> listeners_;
  int next_ = 1;
};

}  // namespace engine

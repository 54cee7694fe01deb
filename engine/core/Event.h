#pragma once
#include <algorithm>
#include <functional>
#include <vector>

namespace engine {

// A list of listeners called in subscription order. Listeners may unsubscribe while being called.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  int Subscribe(Listener listener) {
    listeners_.push_back({nextId_, std::move(listener)});
    return nextId_++;
  }
  void Unsubscribe(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void Invoke(Args... args) const {
    auto snapshot = listeners_;
    for (const auto& e : snapshot) e.listener(args...);
  }
  bool empty() const { return listeners_.empty(); }
  void Clear() { listeners_.clear(); }

 private:
  struct Entry {
    int id;
    Listener listener;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

}  // namespace engine

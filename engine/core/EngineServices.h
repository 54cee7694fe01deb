#pragma once
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class Engine;

// Per-engine services that layers above the engine attach on first use, one object per type, made with
// the engine (`T(Engine&)`) and destroyed with it, newest first.
class EngineServices {
 public:
  EngineServices() = default;
  EngineServices(const EngineServices&) = delete;
  EngineServices& operator=(const EngineServices&) = delete;
  ~EngineServices() { Clear(); }

  template <class T>
  T& Get(Engine& engine) {
    for (auto& [type, service] : services_)
      if (type == std::type_index(typeid(T))) return *static_cast<T*>(service.get());
    auto made = std::make_shared<T>(engine);
    T& ref = *made;
    services_.emplace_back(std::type_index(typeid(T)), std::move(made));
    return ref;
  }
  void Clear() {
    while (!services_.empty()) {
      auto last = std::move(services_.back().second);
      services_.pop_back();
    }
  }

 private:
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> services_;
};

}  // namespace engine

#pragma once
#include <memory>

namespace Vesper {

// One-instance base for plain objects, created on first use. Release() forgets the instance without
// disposing it; whoever still holds it (through Shared()) keeps it alive.
template <class T>
class Singleton {
 public:
  virtual ~Singleton() = default;

  static T& Instance() { return *Shared(); }
  static std::shared_ptr<T> Shared() {
    if (!m_instance) {
      m_instance = std::make_shared<T>();
      static_cast<Singleton<T>&>(*m_instance).Init();  // T may hide Init() with overloads of its own
    }
    return m_instance;
  }
  static void Release() { m_instance.reset(); }

  virtual void Init() {}
  virtual void Dispose() = 0;
  void Startup() {}

 protected:
  Singleton() = default;

 private:
  static inline std::shared_ptr<T> m_instance;
};

}  // namespace Vesper

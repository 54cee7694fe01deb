#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Base of everything the engine can destroy: scene objects, components and assets.
// A destroyed object counts as empty everywhere; ObjectRef observes that.
class EngineObject {
 public:
  EngineObject() = default;
  explicit EngineObject(std::string name) : name_(std::move(name)) {}
  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;
  virtual ~EngineObject() {
    if (aliveFlag_) *aliveFlag_ = 0;
  }

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  bool IsDestroyed() const { return destroyed_; }
  std::weak_ptr<const void> LifeToken() const { return life_; }
  // A byte that reads 1 while the object lives and 0 from its destruction (or freeing) on; it outlives
  // the object for as long as a holder keeps it. For readers that cannot hold a weak reference: the
  // script host's proxies read it in place. Made on first use.
  std::shared_ptr<const std::uint8_t> AliveFlag() const {
    if (!aliveFlag_) aliveFlag_ = std::make_shared<std::uint8_t>(destroyed_ ? 0 : 1);
    return aliveFlag_;
  }

 protected:
  // Called by the owner when the object is torn down; ObjectRefs see it empty from now on.
  void MarkDestroyed() {
    destroyed_ = true;
    life_.reset();
    if (aliveFlag_) *aliveFlag_ = 0;
  }

 private:
  std::string name_;
  bool destroyed_ = false;
  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
  mutable std::shared_ptr<std::uint8_t> aliveFlag_;
};

// A non-owning reference that becomes empty when its object is destroyed or freed.
template <class T>
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(std::nullptr_t) {}
  ObjectRef(T* object) : ptr_(object) {
    if (object) life_ = object->LifeToken();
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> ObjectRef(const ObjectRef<U>& other)
      : ObjectRef(static_cast<T*>(other.get())) {}

  T* get() const { return alive() ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return alive(); }
  void reset() { *this = ObjectRef(); }
  friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.get() == b.get(); }

 private:
  bool alive() const { return ptr_ && !life_.expired(); }
  T* ptr_ = nullptr;
  std::weak_ptr<const void> life_;
};

}  // namespace engine

#pragma once
#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

// Anything a routine can wait for: an operation, a web request, a dialog...
template <class T>
concept Awaitable = requires(const T& t) {
  { t.IsDone() } -> std::convertible_to<bool>;
};

// A cooperative routine: a C++ coroutine that the engine resumes between frames, on the main thread.
// Inside one: co_await NextFrame(); co_await WaitSeconds(0.1f); co_await WaitUntil(pred);
// co_await op (anything with IsDone()); co_await AnotherRoutine() (runs it to its end first).
class Routine {
 public:
  struct promise_type {
    std::function<bool()> ready;  // the current wait; empty means "resume at the next opportunity"
    std::exception_ptr error;
    std::coroutine_handle<> continuation;  // a parent routine awaiting this one

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    template <class W>
    W&& await_transform(W&& w) requires requires {
      w.await_ready();
    }
    { return std::forward<W>(w); }
    template <Awaitable Op>
    auto await_transform(const Op& op);
    template <Awaitable Op>
    auto await_transform(const std::shared_ptr<Op>& op);
    auto await_transform(Routine&& child);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  // Resumes when the current wait is over; returns true while the routine has more to run.
  // An exception escaping the routine is rethrown here (the runner logs it).
  bool Step();

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// A suspension that resumes once `ready` holds; checked by the runner once per frame.
struct Wait {
  std::function<bool()> ready;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().ready = std::move(ready); }
  void await_resume() const noexcept {}
};

Wait NextFrame();
// Scaled game time, read from the engine clock.
Wait WaitSeconds(float seconds);
Wait WaitUntil(std::function<bool()> condition);

template <Awaitable Op>
auto Routine::promise_type::await_transform(const Op& op) {
  return Wait{[&op] { return static_cast<bool>(op.IsDone()); }};
}
template <Awaitable Op>
auto Routine::promise_type::await_transform(const std::shared_ptr<Op>& op) {
  return Wait{[op] { return !op || static_cast<bool>(op->IsDone()); }};
}

// Awaiting a child routine runs it inside the parent's turns until it finishes.
struct ChildRoutineWait {
  Routine child;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    auto shared = std::make_shared<Routine>(std::move(child));
    shared->Step();
    h.promise().ready = [shared] { return !shared->Step(); };
  }
  void await_resume() const noexcept {}
};
inline auto Routine::promise_type::await_transform(Routine&& child) { return ChildRoutineWait{std::move(child)}; }

}  // namespace engine

#pragma once

#include <optional>
#include <string>
#include <utility>

namespace engine {

// A value or the text of the error that prevented it. Readers of outside data return this
// instead of throwing, so callers in the frame loop can log the error and carry on.
template <class T>
class Expected {
 public:
  Expected(T value) : value_(std::move(value)) {}
  static Expected Failure(std::string error) {
    Expected result;
    result.error_ = error.empty() ? std::string("unknown error") : std::move(error);
    return result;
  }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_; }

  const T& value() const& { return *value_; }
  T& value() & { return *value_; }
  T&& value() && { return std::move(*value_); }
  const T* operator->() const { return &*value_; }
  T* operator->() { return &*value_; }
  const T& operator*() const& { return *value_; }
  T& operator*() & { return *value_; }

 private:
  Expected() = default;
  std::optional<T> value_;
  std::string error_;
};

// Success or an error text, for operations without a result value.
class Status {
 public:
  static Status Ok() { return Status(); }
  static Status Failure(std::string error) {
    Status s;
    s.error_ = error.empty() ? std::string("unknown error") : std::move(error);
    s.failed_ = true;
    return s;
  }
  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_; }

 private:
  std::string error_;
  bool failed_ = false;
};

}  // namespace engine

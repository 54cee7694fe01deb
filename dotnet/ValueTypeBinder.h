#pragma once
#include <mono/metadata/object.h>

#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace dotnet {

// Moves a host value type between its unboxed managed form and the native struct, so that engine
// vectors cross between the module and the host without boxing. Registered per managed type name.
class ValueTypeBinder {
 public:
  virtual ~ValueTypeBinder() = default;
  virtual std::string_view managedType() const = 0;
  virtual std::size_t size() const = 0;
};

// A binder of a struct made only of float components (x, y, then z and w where present), laid out the
// same way on both sides.
template <class T, std::size_t Components>
class FloatComponentsBinder final : public ValueTypeBinder {
  static_assert(std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>);
  static_assert(sizeof(T) == Components * sizeof(float), "the native struct must hold only its float components");

 public:
  explicit FloatComponentsBinder(std::string managedType) : managedType_(std::move(managedType)) {}
  std::string_view managedType() const override { return managedType_; }
  std::size_t size() const override { return sizeof(T); }

  T ToHost(const void* managed) const {
    T value;
    std::memcpy(&value, managed, sizeof(T));
    return value;
  }
  void ToManaged(const T& value, void* managed) const { std::memcpy(managed, &value, sizeof(T)); }

 private:
  std::string managedType_;
};

}  // namespace dotnet

namespace dotnet {

// A managed array of a float-component value type as native structs (laid out alike); empty for null.
template <class T>
std::vector<T> ValueArrayToHost(MonoArray* array) {
  static_assert(std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>);
  if (!array) return {};
  const std::size_t count = mono_array_length(array);
  std::vector<T> out(count);
  if (count) std::memcpy(out.data(), mono_array_addr_with_size(array, static_cast<int>(sizeof(T)), 0), count * sizeof(T));
  return out;
}

}  // namespace dotnet

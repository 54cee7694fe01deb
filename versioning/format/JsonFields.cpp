/*
 * Fetches typed fields from a JSON object and throws an error naming the place when one does not
 * fit. The accessors look keys up through Find, which treats null like an absent key; Require
 * turns that into an error, while the optional accessors return their fallback or an empty list. A
 * present value of the wrong type throws in both kinds.
 */
#include "versioning/format/JsonFields.h"

#include <limits>

namespace versioning {

using json = nlohmann::json;

namespace {

[[noreturn]] void Fail(const std::string& where, const char* key, const char* problem) {
  throw JsonFieldError(where + "." + key + " " + problem);
}

// The pointer leads into j, so it holds only while j lives unchanged. A j that is not an object
// throws even for optional fields.
const json* Find(const json& j, const char* key, const std::string& where) {
  if (!j.is_object()) throw JsonFieldError(where + " is not a JSON object");
  auto it = j.find(key);
  return it == j.end() || it->is_null() ? nullptr : &*it;
}

const json& Require(const json& j, const char* key, const std::string& where) {
  const json* value = Find(j, key, where);
  if (value == nullptr) Fail(where, key, "is missing");
  return *value;
}

std::int64_t AsInt64(const json& value, const std::string& where, const char* key) {
  // The library keeps parsed non-negative integers as unsigned, so this branch is the usual one.
  // 9223372036854775808 is refused here, since the cast would turn it negative.
  if (value.is_number_unsigned()) {
    if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      Fail(where, key, "is too large");
    return static_cast<std::int64_t>(value.get<std::uint64_t>());
  }
  // Refuses floating-point values too, even whole ones such as 3.0.
  if (!value.is_number_integer()) Fail(where, key, "is not an integer");
  return value.get<std::int64_t>();
}

std::int32_t AsInt32(const json& value, const std::string& where, const char* key) {
  // Read at 64 bits first, so that 2147483648 is reported instead of wrapping to a negative
  // number.
  const std::int64_t v = AsInt64(value, where, key);
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    Fail(where, key, "is out of the 32-bit range");
  return static_cast<std::int32_t>(v);
}

}  // namespace

// Returns a reference into j, which must outlive its use.
const json& RequiredArray(const json& j, const char* key, const std::string& where) {
  const json& value = Require(j, key, where);
  if (!value.is_array()) Fail(where, key, "is not an array");
  return value;
}

std::string RequiredString(const json& j, const char* key, const std::string& where) {
  const json& value = Require(j, key, where);
  if (!value.is_string()) Fail(where, key, "is not a string");
  return value.get<std::string>();
}

std::int64_t RequiredInt64(const json& j, const char* key, const std::string& where) {
  return AsInt64(Require(j, key, where), where, key);
}

std::int32_t RequiredInt32(const json& j, const char* key, const std::string& where) {
  return AsInt32(Require(j, key, where), where, key);
}

// The fallback stands in for a missing or null field only; a present empty string is returned as
// it is.
std::string OptionalString(const json& j, const char* key, const std::string& where, std::string fallback) {
  const json* value = Find(j, key, where);
  if (value == nullptr) return fallback;
  if (!value->is_string()) Fail(where, key, "is not a string");
  return value->get<std::string>();
}

std::int32_t OptionalInt32(const json& j, const char* key, const std::string& where, std::int32_t fallback) {
  const json* value = Find(j, key, where);
  return value == nullptr ? fallback : AsInt32(*value, where, key);
}

// Does not go through AsInt64, because values above the signed 64-bit maximum are valid here.
std::uint64_t OptionalUInt64(const json& j, const char* key, const std::string& where, std::uint64_t fallback) {
  const json* value = Find(j, key, where);
  if (value == nullptr) return fallback;
  if (value->is_number_unsigned()) return value->get<std::uint64_t>();
  // Covers values stored as signed, as when a document was built from a C++ int; negative ones go
  // on to Fail.
  if (value->is_number_integer() && value->get<std::int64_t>() >= 0)
    return static_cast<std::uint64_t>(value->get<std::int64_t>());
  Fail(where, key, "is not an unsigned integer");
}

bool OptionalBool(const json& j, const char* key, const std::string& where, bool fallback) {
  const json* value = Find(j, key, where);
  if (value == nullptr) return fallback;
  if (!value->is_boolean()) Fail(where, key, "is not a boolean");
  return value->get<bool>();
}

std::vector<std::int32_t> OptionalInt32Array(const json& j, const char* key, const std::string& where) {
  std::vector<std::int32_t> out;
  const json* value = Find(j, key, where);
  if (value == nullptr) return out;
  if (!value->is_array()) Fail(where, key, "is not an array");
  // One bad element rejects the whole array. A null element is an error too, unlike a null field.
  for (const auto& item : *value) out.push_back(AsInt32(item, where, key));
  return out;
}

std::vector<std::string> OptionalStringArray(const json& j, const char* key, const std::string& where) {
  std::vector<std::string> out;
  const json* value = Find(j, key, where);
  if (value == nullptr) return out;
  if (!value->is_array()) Fail(where, key, "is not an array");
  for (const auto& item : *value) {
    if (!item.is_string()) Fail(where, key, "holds a non-string");
    out.push_back(item.get<std::string>());
  }
  return out;
}

}  // namespace versioning

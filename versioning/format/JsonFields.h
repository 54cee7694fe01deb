#pragma once

// Typed field access for the readers of this folder. A missing required field or a field of
// the wrong type throws JsonFieldError, which each reader turns into its error result.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace versioning {

struct JsonFieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

const nlohmann::json& RequiredArray(const nlohmann::json& j, const char* key, const std::string& where);
std::string RequiredString(const nlohmann::json& j, const char* key, const std::string& where);
std::int64_t RequiredInt64(const nlohmann::json& j, const char* key, const std::string& where);
std::int32_t RequiredInt32(const nlohmann::json& j, const char* key, const std::string& where);

std::string OptionalString(const nlohmann::json& j, const char* key, const std::string& where, std::string fallback);
std::int32_t OptionalInt32(const nlohmann::json& j, const char* key, const std::string& where, std::int32_t fallback);
std::uint64_t OptionalUInt64(const nlohmann::json& j, const char* key, const std::string& where,
                             std::uint64_t fallback);
bool OptionalBool(const nlohmann::json& j, const char* key, const std::string& where, bool fallback);
std::vector<std::int32_t> OptionalInt32Array(const nlohmann::json& j, const char* key, const std::string& where);
std::vector<std::string> OptionalStringArray(const nlohmann::json& j, const char* key, const std::string& where);

}  // namespace versioning

#pragma once
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/FieldValue.h"

namespace Vesper {

// The distribution channel the build is made for (the configuration server knows it by name).
enum class ChannelType : std::int32_t { Official = 1, iOS = 2, Corvid = 3, TapTap = 4 };
// Which configuration server the launch asks.
enum class BaseUrlType : std::int32_t { Develop = 0, Product = 1, Kov = 2 };

// The channel and server Main runs with right now (the module may change both at run time). Main
// publishes itself as the source; code below the launch (the SDK manager) reads it through here
// instead of naming Main.
struct LaunchChoice {
  ChannelType appChannel = ChannelType::Official;
  BaseUrlType baseUrlType = BaseUrlType::Product;

  using Source = std::function<LaunchChoice()>;
  // The current choice; the defaults above while no source is set.
  static LaunchChoice Current() { return source() ? source()() : LaunchChoice{}; }
  static void SetSource(Source next) { source() = std::move(next); }

 private:
  static Source& source() {
    static Source current;
    return current;
  }
};

}  // namespace Vesper

template <>
struct engine::EnumNames<Vesper::ChannelType> {
  using E = Vesper::ChannelType;
  static constexpr std::pair<const char*, E> values[] = {
      {"Official", E::Official}, {"iOS", E::iOS}, {"Corvid", E::Corvid}, {"TapTap", E::TapTap}};
};
template <>
struct engine::EnumNames<Vesper::BaseUrlType> {
  using E = Vesper::BaseUrlType;
  static constexpr std::pair<const char*, E> values[] = {
      {"Develop", E::Develop}, {"Product", E::Product}, {"Kov", E::Kov}};
};

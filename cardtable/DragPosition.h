#pragma once
#include <cstdint>

// The direction of a swipe.
enum class DragPosition : std::int32_t { Left = 0, Right = 1, Up = 2, Down = 3 };

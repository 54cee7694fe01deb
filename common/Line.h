#pragma once
#include "engine/core/Vector.h"

// A segment between two points in the plane; the edge type of the point-in-polygon test.
struct Line {
  engine::Vector2 p1;
  engine::Vector2 p2;
  friend bool operator==(Line, Line) = default;
};

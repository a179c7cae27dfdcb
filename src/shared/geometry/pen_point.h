// One point of a point array: a position and the pen state that joins it to the point before.
//
// Units are those of the owning array: percent of chord for section surfaces and outlines,
// millimetres for drawn outlines. Copied whole, field by field, by every copy operation.
#pragma once

#include <cstdint>

struct CPenPoint {
    double x = 0.0;
    double y = 0.0;
    // 1: joined to the previous point; 0: a new stroke starts here (pen up before it).
    std::uint8_t pen = 1;
    // A value the creator attaches; nothing in the point arrays reads it.
    std::int32_t tag = 0;
    // The outline or element the point came from (read by the collinear-overlap intersection).
    std::int32_t source = 0;
    // Position in its array, written by the extreme-point searches into each running best.
    std::int32_t index = 0;
};

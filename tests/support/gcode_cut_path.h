// Turns a 4-axis hot-wire G-code file into a cut-path record, for the tests that replay real
// cuts: X Y drive the left carriage and U V (or Z A, the GRBL convention) the right one; G0 is
// a rapid move, G1 a feed move that cuts. Positions are absolute and modal; points are taken
// once both carriages' horizontal positions are known. Comments in parentheses or after ';' are
// skipped. G20 marks the record as inches.
#pragma once

#include "simulator/percorso_taglio.h"

#include <filesystem>
#include <optional>
#include <string>

namespace velmora::test {

struct GcodeBlock {
    float length = 500;  // block length along the wire
    float leftDistance = 0;
    float rightDistance = 0;
    float step = 1;
};

// Empty when the file cannot be read or holds no move of both carriages.
std::optional<CPercorsoTaglio> CutPathFromGcode(const std::filesystem::path& file, const GcodeBlock& block = {});

}  // namespace velmora::test

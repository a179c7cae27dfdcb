// The text section files (.dat, .cor, .koo and the .txt export) between bytes and records,
// without files: parsers from a memory buffer, builders to the bytes of a file.
//
// Files hold Windows-1252 text; records hold UTF-8 (converted here). Builders write CR LF line
// ends; parsers take LF and CR LF. Coordinates in records are percent of chord; .dat and .cor
// files carry chord fractions, .koo and .txt percent.
//
// A point line is one that holds exactly two numbers (optional sign, digits with an optional
// decimal point, optional exponent) separated by blanks, tabs or one comma, with nothing but
// blanks after them; "1.0-0.5" is the point (1.0, -0.5). Readers take the Selig order only:
// the trailing edge, the upper surface to the nose, then the lower surface back to the trailing
// edge.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct SectionPoint {
    double x = 0.0;
    double y = 0.0;
};

// One section as the text files carry it. Surfaces run from the nose to the trailing edge.
struct SectionTextRecord {
    std::string name; // UTF-8, blanks trimmed
    bool hasName = false; // the file had a name (a .dat file without one keeps the record's)
    std::vector<SectionPoint> upper;
    std::vector<SectionPoint> lower;
};

enum class SectionTextStatus {
    Ok,
    NoCoordinates, // no point line at all: not a coordinate file
    NotSelig, // the first point is at the nose (x at most 0.01): another order
    Lednicer, // a line of the two point counts, then the surfaces from the nose
    BadCoordinates, // a point that is not a finite number once scaled to percent of chord, or
                    // a first point that leaves the upper surface empty
};

bool ParsePointLine(std::string_view line, double& x, double& y);
// False when a coordinate is infinite or not a number.
bool AllFinite(const std::vector<SectionPoint>& points);
// A line that holds more than digits, points and blanks: "NACA 2412" and "-0.5" are name
// lines, "1.0 0.0" and "2412" are not.
bool IsNameLine(std::string_view line);
// The lines of a text, without their line ends.
std::vector<std::string_view> SplitTextLines(std::string_view text);

SectionTextStatus ParseDatSection(std::string_view bytes, SectionTextRecord& out);
// .cor: the points, then the name after them (`hasName` false when the file ends first).
SectionTextStatus ParseCorSection(std::string_view bytes, SectionTextRecord& out);
// The .txt export: the name line, then the upper and the lower points in percent.
SectionTextStatus ParseTxtSection(std::string_view bytes, SectionTextRecord& out);

// Builders. `lossy`, when given, tells whether a character of the name had no Windows-1252 form
// and was written as '?'.
std::string BuildDatSection(const SectionTextRecord& section, bool* lossy = nullptr);
std::string BuildCorSection(const SectionTextRecord& section, bool* lossy = nullptr);
// Empty when a surface is empty: a .koo file needs both.
std::string BuildKooSection(const SectionTextRecord& section, bool* lossy = nullptr);
std::string BuildTxtSection(const SectionTextRecord& section, bool* lossy = nullptr);

// The outline lines of the .dat, .cor and .koo files: the upper surface from the trailing edge to
// the nose, then the lower surface, whose first point is left out when its y equals the first
// upper y within this tolerance (the shared nose point).
inline constexpr double kSharedNoseTolerance = 0.00001;

} // namespace velmora

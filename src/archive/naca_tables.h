// The tabulated NACA 6-series thickness forms the generator interpolates (see the table source
// for where each value comes from).
#pragma once

namespace velmora::naca6 {

constexpr int kStationCount = 26;
constexpr int kSeriesCount = 5; // 63 .. 67
constexpr int kRatioCount = 8; // 6, 8, 9, 10, 12, 15, 18, 21 percent

// Half thickness in percent of chord, [series 63..67][ratio][station]; NaN where a form is not
// tabulated (series 67 apart from 12 and 15 percent).
extern const double kThickness[kSeriesCount][kRatioCount][kStationCount];

} // namespace velmora::naca6

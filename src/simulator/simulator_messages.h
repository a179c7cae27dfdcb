// The string ids of Brasko's own messages (resources/strings/brasko/, languages/BraskoITA.txt).
#pragma once

namespace velmora {

inline constexpr int kMsgBksNewerVersion = 61450;   // "The file '%s' has an invalid format version..."
inline constexpr int kMsgBlockLength = 61451;       // "Length = %.4lf %s" .. the block dialog's texts
inline constexpr int kMsgBlockWidth = 61452;
inline constexpr int kMsgBlockThickness = 61453;
inline constexpr int kMsgBlockXOffset = 61454;
inline constexpr int kMsgBlockLeftDistance = 61455;
inline constexpr int kMsgBlockRightDistance = 61456;
inline constexpr int kMsgBlockYOffset = 61458;
inline constexpr int kMsgBksDamaged = 61490;        // a .bks file that is not one or is damaged
inline constexpr int kMsgCutBlockDamaged = 61491;   // a cut-path block that could not be read
inline constexpr int kMsgTooManyPoints = 61492;     // resampling would make paths too long

}  // namespace velmora

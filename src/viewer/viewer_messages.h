// The string ids of the viewer's messages (the companions' built-in tables, resources/strings/).
#pragma once

#include <filesystem>
#include <string>

namespace velmora {

inline constexpr int kMsgNewerVersion = 61450;      // "The file '%s' has an invalid format version..."
inline constexpr int kMsgFailureOn = 61456;         // "Failure on %s\n"
inline constexpr int kMsgFileExceptionBase = 61856; // + the file exception's cause: "%s was not found." ...
inline constexpr int kMsgDamagedFile = 61490;       // a .qrn file that is not what it claims
inline constexpr int kMsgDamagedBlock = 61491;      // a scene block that is not what it claims
inline constexpr int kMsgStlCountPastEnd = 61492;   // binary STL: more facets announced than held
inline constexpr int kMsgStlNotANumber = 61493;     // a coordinate that is not a finite number
inline constexpr int kMsgStlNoTriangle = 61494;     // an STL file without a single triangle
inline constexpr int kMsgNoHelpBook = 61495;        // "The help book '%s' was not found."
inline constexpr int kMsgStlTooLarge = 61496;       // more triangles than the program can hold
inline constexpr int kMsgNoBufferMemory = 61497;    // items the graphics device had no memory for
inline constexpr int kMsgNoOpenGL = 61498;          // the display gives no OpenGL
inline constexpr int kMsgNothingCaptured = 61499;   // a print of a view too small to capture

// The standard message of a file that could not be opened or created (61856 + cause), formatted
// with the path, for the errno of the failed call.
void ReportFileOpenError(const std::filesystem::path& path, int error);

}  // namespace velmora

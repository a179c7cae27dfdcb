// Messages of the drawing database's stored forms (each takes the file's path).
#pragma once

namespace velmora {

// Not a drawing of this program (the family mark of the signature differs).
inline constexpr int kMsgNotADrawing = 62981;
// An entity of a kind this version cannot read yet; takes the path and the kind.
inline constexpr int kMsgKindNotReadable = 64035;
// A singular matrix or a zero scale factor left an entity as it was.
inline constexpr int kMsgDegenerateTransform = 64041;

}  // namespace velmora

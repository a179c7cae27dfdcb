// The kinds of document window (1-22) and what the shell decides from a kind: which kind tool bar
// shows, which loaders may refuse a window, which groups of commands apply.
#pragma once

namespace velmora {

constexpr int kMinDocumentKind = 1;
constexpr int kMaxDocumentKind = 22;
// Kind value of "no document window active" in enable rules and tool-bar choices.
constexpr int kNoDocument = 0;

// The six document-kind tool bars of the main frame, numbered as the program shows and hides them.
enum class KindBar { None = 0, Sections = 1, Polars = 2, Cp = 3, PanelSheets = 4, Dxf = 5, Raster = 6 };
constexpr int kKindBarCount = 6;

// The bar that belongs to a kind (None for 6, 8, 9, no document and any unknown kind).
KindBar BarForKind(int kind);

inline bool IsValidKind(int kind) { return kind >= kMinDocumentKind && kind <= kMaxDocumentKind; }
// Sections and ribs: 1, 2, 10.
inline bool IsSectionKind(int kind) { return kind == 1 || kind == 2 || kind == 10; }
// Polar graphs drawn against alpha: 3, 4, 7.
inline bool IsAlphaPolarKind(int kind) { return kind == 3 || kind == 4 || kind == 7; }
// Every polar kind: 3, 4, 5, 7.
inline bool IsPolarKind(int kind) { return IsAlphaPolarKind(kind) || kind == 5; }
// Panel planforms and sheets: 12-19, 22.
inline bool IsPanelKind(int kind) { return (kind >= 12 && kind <= 19) || kind == 22; }
// Panel, DXF and raster kinds 12-22: printed in tiles, loaders that may refuse the window.
inline bool IsTiledKind(int kind) { return kind >= 12 && kind <= 22; }

}  // namespace velmora

// The settings of DXF drawings in section "DXF" of the program's settings file: how a DXF
// document is shown and printed (kept by each DXF document), and the optimisation of the DXF
// the wing-panel sheets export (kept by the application).
#pragma once

#include "shared/settings/ini_file.h"

namespace velmora {

struct DxfDisplaySettings {
    int background = 0;          // "Sfondo": 1 dark on the screen
    double printScale = 1.0;     // "Scala": printing at 1 : printScale
    double unit = 1.0;           // "Unita": millimetres per drawing unit
    int applyLineweights = 0;    // "ApplyLineweight"
    int grid = 0;                // "Griglia": the print-sheet grid on the screen
    int blackAndWhite = 0;       // "BiancoNero"
    int fullSize = 0;            // "FullSize": fitted to one page, the scale unused
    int centre = 0;              // "Centra": centred on a single printed page

    void Load(const CIniFile& ini);
    // Scale and unit below 0.001 (or not numbers) become 0.001; all eight keys written at once.
    bool Save(CIniFile& ini);
};

struct DxfExportOptimisation {
    int polylines = 0;           // "TipoPolilinee": 0 every vertex, 1 arcs and circles, 2 fewer vertices
    double arcError = 0.2;       // "ErrOttArchi", millimetres
    double vertexError = 0.2;    // "ErrOttVertici", millimetres

    bool ArcErrorEditable() const { return polylines == 1; }
    bool VertexErrorEditable() const { return polylines == 2; }
    void Load(const CIniFile& ini);
    // The errors are stored as their absolute values.
    bool Save(CIniFile& ini);
};

// The smallest print scale and drawing unit.
constexpr double kDxfMinimumScale = 0.001;

}  // namespace velmora

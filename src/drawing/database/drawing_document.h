// A drawing document: a complete drawing read from a document file ("zq1V0.01", plain or packed
// in a zip archive) with its palette, line weights, symbols, named rectangles, filter sets,
// parameters, an optional raster under the drawing and an undo history. The program reads these
// files only; external drawing references keep their drawing in one.
//
// Outside input: the file is read into memory whole; a zip archive is unpacked in memory (its
// first entry, within kMaxDocumentBytes), never to a file. The raster is decoded from the bytes
// the document holds, its type taken from its content. A load that fails keeps nothing of the
// file; a damaged record among the trailing ones (symbols to the closing value) ends the read
// there, keeps what was read and is reported.
//
// Documents that refer to one another are guarded by two program-wide path lists: the paths
// being opened (at most kMaxNestedDocuments) and the paths already reported as referring to
// themselves (63824 once per path until ResetLoadGuards).
//
// Kernel tolerances: a document sizes the curve kernel for its own drawing, but only for the
// length of its own work (KernelScope); the program's tolerances are back afterwards.
#pragma once

#include "drawing/database/color_palette.h"
#include "drawing/database/document_records.h"
#include "drawing/database/line_weights.h"
#include "drawing/database/symbol.h"
#include "drawing/database/undo_history.h"
#include "drawing/model/layer_table.h"
#include "drawing/model/view_extents.h"
#include "import/raster/raster_image.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

class CRecordStream;
class CVGXCurves;

// A document that refers to itself, directly or through others; takes the path.
inline constexpr int kMsgDocumentSelfReference = 63824;
// The document's raster does not decode; takes the document's path.
inline constexpr int kMsgDocumentRasterDamaged = 64061;
inline constexpr int kMaxNestedDocuments = 50;
// The largest document a zip archive may unpack to.
inline constexpr std::size_t kMaxDocumentBytes = std::size_t { 1 } << 30;

class CDrawingDocument {
public:
    CDrawingDocument();
    virtual ~CDrawingDocument();
    CDrawingDocument(const CDrawingDocument&) = delete;
    CDrawingDocument& operator=(const CDrawingDocument&) = delete;

    static void ResetLoadGuards();
    // 1 loaded. `loadOption` 1 resolves the drawing's own external references against the file's
    // folder (a referenced document); only a document opened with 0 exports its new symbols to
    // the symbol library.
    int Open(const std::filesystem::path& path, bool reset, int loadOption);
    int LoadFile(const std::filesystem::path& path, int loadOption);
    // A document file's contents held in memory, plain or a zip archive (its first entry);
    // `path` names the file in messages.
    int ReadBytes(const unsigned char* data, std::size_t size, const std::string& path, int loadOption);
    // The document file's rows from the stream; on failure the document is as it was.
    int ReadFile(CRecordStream& stream, int loadOption);
    // Decodes the held raster bytes; a raster that does not decode is reported and dropped.
    int LoadRaster();
    // The document's own model size and resolution, from its drawing's extents.
    void SetKernelTolerances();
    // Tints the raster's palette from its untinted entries (a COLORREF).
    void ApplyTint(std::uint32_t tint);

    // Puts the document's tolerances in force for its lifetime and the program's back after.
    class KernelScope {
    public:
        explicit KernelScope(const CDrawingDocument& document);
        KernelScope(double modelSize, double resolution);
        ~KernelScope();
        KernelScope(const KernelScope&) = delete;
        KernelScope& operator=(const KernelScope&) = delete;

    private:
        double m_modelSize;
        double m_resolution;
    };

    CVGXCurves& GetDrawing() const { return *m_drawing; }
    double GetModelSize() const { return m_modelSize; }
    double GetResolution() const { return m_resolution; }

    std::filesystem::path filePath;
    CViewExtents viewExtents;
    CViewExtents rasterRect;
    CViewExtents rasterMapping;
    // The raster as the file held it; empty when there is none.
    std::vector<std::uint8_t> rasterBytes;
    std::unique_ptr<CRasterImage> rasterImage;
    double pixelSize = 0.0;
    std::int32_t rasterPixels[4] = { 0, 0, 0, 0 };
    double rasterResolution = 0.0;
    std::uint32_t rasterTint = 0;
    CSymbolList symbols;
    CColorPaletteDlg palette;
    CLineWeightDlg lineWeights;
    CNamedRectMap namedRects;
    CDrawingParams params;
    CFilterSetList filterSets;
    CUndoHistory undo { 10 };
    std::unique_ptr<CUndoSnapshot> current;
    CLayerTable layerTable;
    CViewExtents closingRect;
    std::int32_t closingValue = 0;
    std::vector<std::uint32_t> untintedPalette;
    int stepCounter1 = 0;
    int stepCounter2 = 0;

private:
    std::unique_ptr<CVGXCurves> m_drawing;
    double m_modelSize = 1000.0;
    double m_resolution = 1e-8;
};

}  // namespace velmora

// The rendering context: one object through which every entity reaches a device (screen, memory
// image, printer, PDF or SVG file). It holds the device and the world-to-device mapping, the
// drawing's tables (layers, line styles, style records, symbols, palette, line weights), the
// by-block values of the block reference being drawn, the overrides set by callers (forced
// colour, width, line style, dotted mode), and the pen, brushes and font in use, so that
// consecutive entities with the same attributes reuse them.
//
// Style indices: -1 by layer, -2 by block, -3 no line style, 0 and up an index into a table or
// the palette. Line weights are hundredths of a drawing unit; pen widths are device pixels, held
// at 20 on screen. Colours are COLORREF values (0x00BBGGRR). There is no XOR drawing: copy mode.
#pragma once

#include "drawing/model/curve_entity.h"
#include "drawing/model/drawing_settings.h"
#include "drawing/model/transform_2d.h"
#include "drawing/model/view_extents.h"
#include "platform/device/drawing_device.h"

#include <map>
#include <string>
#include <vector>

namespace velmora {

class CColorPaletteDlg;
class CLayer;
class CLayerTable;
class CLineStyle;
class CLineStyleTable;
class CLineWeightDlg;
class CStyleRecord;
class CStyleTable;
class CSymbol;
class CSymbolList;
class CTextStyle;

// Pen styles of the context (the device's dash styles are not used: patterns are the line
// styles' own).
inline constexpr int kPenSolid = 0;
inline constexpr int kPenDotted = 2;

class CRenderContext {
public:
    CRenderContext();
    virtual ~CRenderContext();
    CRenderContext(const CRenderContext&) = delete;
    CRenderContext& operator=(const CRenderContext&) = delete;

    // 0 when already begun.
    int Begin();
    void End();

    COLORREF ResolveColor(const CCurveEntity& e);
    int ResolvePenWidth(const CCurveEntity& e);
    int PenWidthFromWeight(int weight) const;
    double ScaleWeight(double value) const { return value / m_dWeightScale * m_dWeightZoom; }
    std::int16_t ResolveLineStyleIndex(const CCurveEntity& e) const;
    CLineStyle* GetLineStyle(int index);
    CLineStyle* GetEntityLineStyle(const CCurveEntity& e);
    CStyleRecord* GetStyleRecord(int index);

    void SelectEntityPen(const CCurveEntity& e);
    void SelectPen(int style, int width, COLORREF colour);
    // Forgets the pen in use, so that the next SelectPen selects one whatever it asks.
    void InvalidatePen() { m_nPenStyle = m_nPenWidth = -1; m_crPen = -1; }
    void SelectBrush(COLORREF colour);
    void SelectBrush2(COLORREF colour);

    bool SelectTextFont(const CTextStyle& style);
    void SetUnderline(bool underline);
    void SetTextTransform(double x, double y, double angle);
    void SetRecordTransform(double x, double y, const CTransform2D& transform);
    void ResetTransform();

    // The context's own symbols first, then the library.
    CSymbol* FindSymbol(const std::string& name) const;

    // The palette in use: the context's, else the program's default.
    CColorPaletteDlg& Palette() const;
    COLORREF PaletteColor(int index) const;
    CLayer* LayerOf(const CCurveEntity& e) const;

    // ---- set by the caller ----
    CDrawingDevice* m_pDC = nullptr;
    CViewExtents* m_pView = nullptr;
    CViewExtents* m_pClip = nullptr;
    int m_bDrawUnbounded = 1;
    COLORREF m_crBackground = 0xFFFFFF;
    COLORREF m_crContrast = 0xFFFFFF;
    COLORREF m_crContrastInk = 0;
    int m_bDark = 0;
    int m_bForceDotted = 0;
    int m_crOverride = -1;
    int m_nWidthOverride = -1;
    std::int16_t m_nLineStyleOverride = -1;
    double m_dPatternScale = 1.0;
    double m_dWeightScale = 1.0;
    double m_dWeightZoom = 1.0;
    int m_bPrinting = 0;
    int m_bPlotting = 0;
    // On an image device of our own, one-pixel solid antialiased lines go straight into the
    // pixels between Begin and End (cairo's stroker costs several times more on drawings of
    // thousands of entities; the ink is the same within a percent). End gives the device back
    // with them off, as it is made.
    int m_bDirectThinLines = 1;
    int m_bBegun = 0;

    // ---- pen, brushes and font in use ----
    int m_nPenStyle = -1;
    int m_nPenWidth = -1;
    std::int64_t m_crPen = -1;
    CDevicePen m_OldPen {};
    COLORREF m_crConstruction = 0xFF0000;
    std::int64_t m_crBrush = -1;
    std::int64_t m_crBrush2 = -1;
    bool m_bBrushReplaced = false;
    CDeviceBrush m_OldBrush {};
    bool m_bHasFont = false;
    CDeviceFont m_lf {};
    CDeviceFont m_OldFont {};

    // ---- style source: what new entities take when this context is their source ----
    std::int16_t m_nSourceLineStyle = -1;
    std::int16_t m_nSourceLineWeight = -1;
    float m_fSourceScale = 1.0f;
    std::int16_t m_nSourceColor = -1;
    std::int16_t m_nSourceValue = -1;
    std::uint8_t m_nSourceByte = 25;
    std::int16_t m_nSourceHatch = -1;
    double m_dSourceValueA = 1.0;
    double m_dSourceValueB = 0.0;
    int m_nSourceValueC = -1;
    std::string m_strTextStyle = "Standard";
    std::string m_strDimStyle = "Standard";
    // The point settings that the points placed along an entity take.
    CPointStyle m_PointSettings;

    // ---- tables ----
    CSymbolList* m_pSymbols = nullptr;
    CLineStyleTable* m_pLineStyles = nullptr;
    CStyleTable* m_pStyles = nullptr;
    CColorPaletteDlg* m_pPalette = nullptr;
    CLineWeightDlg* m_pLineWeights = nullptr;
    CLayerTable* m_pLayers = nullptr;
    CLineStyle* m_pCurLineStyle = nullptr;
    int m_nCurColor = 0;
    CStyleRecord* m_pCurStyleRecord = nullptr;

    // ---- entities drawn with grips ----
    int m_bNoCollect = 0;
    std::vector<CCurveEntity*> m_aCollected;
    int m_nCollectAt = 0;
    std::vector<std::pair<CCurveEntity*, int>>* m_pVisitor = nullptr;
    int m_nVisitorArg = 0;

    int m_bLayerColorLock = 0;
    COLORREF m_crLocked = 0;
    const CTextStyle* m_pTextTransformStyle = nullptr;
    std::int16_t m_nBlockColor = 7;
    std::int16_t m_nBlockLineStyle = -3;
    std::int16_t m_nBlockWeight = 0;
    int m_bInBlock = 0;
    CLayer* m_pBlockLayer = nullptr;
    int m_bAllLayers = 0;
    std::int16_t m_nReferenceDepth = 0;
    int m_bHighlightPass = 0;
    int m_bSelectSheets = 1;
    int m_bShowSheetContents = 0;
    int m_nHighlightId = 0;
    CViewExtents m_LocalExtents;
    int m_bRotated = 0;
    double m_dRotation = 0.0;
    double m_dRotCentreX = 0.0;
    double m_dRotCentreY = 0.0;
    const CDeviceRect* m_pClipRect = nullptr;
    int m_nSavedDC = 0;
    // Texts lower on the device than this many pixels, and every text while text drawing is off,
    // are drawn as their outline.
    int m_nMinTextHeight = 6;
    int m_bDrawText = 1;
    int m_bShowSelectMarkers = 0;
    int m_bShowInsertMarkers = 0;
    int m_bShowExtraPoints = 0;
    int m_nValueC = -1;
    int m_nValueD = -1;
    int m_nValueE = -1;
    int m_bDotPoints = 0;
    int m_nValueF = 1;
    int m_nValueG = 1;

private:
    // Follows t with the view rotation (and the angle) when asked, then moves it to the device
    // point of (x, y); the device's world transformation.
    void PlaceTransform(CTransform2D& t, double x, double y, double angle, bool rotate);

public:
    // Whether the fill seeds of draw records flood (closed-profile fills of the draw records).
    int m_bFilling = 1;
};

// The ink height of "Pp" drawn at a character height of 300 pixels, as 300 / that height:
// the factor from a text style's height (the capital height) to the font's character height.
// Measured once per face (1.875 when nothing can be measured) and kept in the program-wide cache.
double GetFontHeightFactor(const std::string& face);

class CFontHeightCache {
public:
    CFontHeightCache() = default;
    // With a file name, every entry is written as a line "face","value" (double quotes inside
    // become apostrophes).
    ~CFontHeightCache();
    CFontHeightCache(const CFontHeightCache&) = delete;
    CFontHeightCache& operator=(const CFontHeightCache&) = delete;

    bool Lookup(const std::string& face, std::string& value) const;
    void SetAt(const std::string& face, const std::string& value) { m_map[face] = value; }
    void RemoveAll() { m_map.clear(); }
    int GetCount() const { return static_cast<int>(m_map.size()); }
    // Writes the file now (as destruction does); false after the file-error report.
    bool WriteFile() const;

    std::string m_strFile;

private:
    std::map<std::string, std::string> m_map;
};

CFontHeightCache& FontHeightCache();

// The program-wide default palette and symbol library (with its folder, ending in a separator).
CColorPaletteDlg& DefaultPalette();
CSymbolList& SymbolLibrary();
std::string& SymbolLibraryFolder();

}  // namespace velmora

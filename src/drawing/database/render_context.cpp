/*
 * Holds the state for drawing entities on a device: Begin prepares the device and resets that
 * state, End puts the device back. In between, an entity's colour, weight and line style are
 * resolved from its own value, its layer or the enclosing block, with overrides taking precedence.
 * Pen, brush and font are remembered so that repeated selections can be skipped. Order matters,
 * since ResolvePenWidth uses the colour index left by ResolveColor and the line style left by
 * GetLineStyle. Text is scaled by a factor measured once per face and kept in a cache shared by
 * all contexts.
 */
#include "drawing/database/render_context.h"

#include "drawing/database/color_palette.h"
#include "drawing/database/line_style.h"
#include "drawing/database/line_weights.h"
#include "drawing/database/style_table.h"
#include "drawing/database/symbol.h"
#include "drawing/database/text_dim_style.h"
#include "drawing/model/layer_table.h"
#include "platform/device/cairo_device.h"
#include "shared/files/byte_stream.h"
#include "drawing/database/disk_file.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

namespace velmora {

namespace {

CDeviceColor Rgb(COLORREF c)
{
    return CDeviceColor::FromColorRef(c);
}

PenStyle DevicePenStyle(int style)
{
    return style == kPenDotted ? PenStyle::Dot : PenStyle::Solid;
}

}  // namespace

// Created on first use and shared; it serves every context that has no palette of its own.
CColorPaletteDlg& DefaultPalette()
{
    static CColorPaletteDlg palette;
    return palette;
}

CSymbolList& SymbolLibrary()
{
    static CSymbolList library;
    return library;
}

std::string& SymbolLibraryFolder()
{
    static std::string folder;
    return folder;
}

CRenderContext::CRenderContext()
{
    m_crConstruction = DrawingSettings().m_crConstructionLine;
}

CRenderContext::~CRenderContext()
{
    // A context still open is closed here, so the device must outlive it.
    if (m_bBegun)
        End();
    m_aCollected.clear();
}

CColorPaletteDlg& CRenderContext::Palette() const
{
    return m_pPalette ? *m_pPalette : DefaultPalette();
}

COLORREF CRenderContext::PaletteColor(int index) const
{
    return Palette().GetColor(index);
}

// Returns 0 and changes nothing if the context is already open. Works without a device too: the
// cached state is still reset.
int CRenderContext::Begin()
{
    if (m_bBegun)
        return 0;
    m_bBegun = 1;
    const int r = m_crBackground & 0xFF, g = (m_crBackground >> 8) & 0xFF, b = (m_crBackground >> 16) & 0xFF;
    // 382 is about half of 765, the sum for white: 7F7F7F adds up to 381 and counts as dark,
    // 808080 to 384 and counts as light.
    m_bDark = (r + g + b <= 382) ? 1 : 0;
    if (m_bDark) {
        // The mask drops the top byte that the inversion sets, so black gives FFFFFF.
        m_crContrast = (~m_crBackground) & 0xFFFFFF;
        m_crContrastInk = 0xFFFFFF;
    } else {
        m_crContrast = m_crBackground;
        m_crContrastInk = 0;
    }
    if (!m_pPalette)
        m_pPalette = &DefaultPalette();
    m_bBrushReplaced = false;
    // -1 equals no colour, as the comparison is made in 64 bits.
    m_crBrush = m_crBrush2 = -1;
    m_bHasFont = false;
    // The layer table is cleared here, so it has to be set after Begin; without it LayerOf finds
    // nothing and by-layer values fall back to their defaults.
    m_pLayers = nullptr;
    InvalidatePen();
    if (m_pDC) {
        m_pDC->SetBkColor(Rgb(m_crBackground));
        m_pDC->SetBkMode(BackgroundMode::Transparent);
        m_OldPen = m_pDC->SelectPen(CDevicePen { PenStyle::Solid, 0, CDeviceColor {} });
        m_OldBrush = m_pDC->GetBrush();
        m_OldFont = m_pDC->GetFont();
    }
    // Matches the solid pen of width 0 selected above, so that SelectPen can skip a request for
    // that same pen.
    m_nPenStyle = kPenSolid;
    m_nPenWidth = 0;
    m_crPen = 0;
    m_pPalette->SetDarkBackground(m_bDark != 0);
    m_crConstruction = DrawingSettings().m_crConstructionLine;
    // An override of 0 makes both ResolvePenWidth and SelectPen use width 0, whatever weight an
    // entity has.
    if (m_pLineWeights && !m_pLineWeights->m_bDisplayWeights)
        m_nWidthOverride = 0;
    m_pCurLineStyle = nullptr;
    m_nCurColor = 0;
    m_aCollected.clear();
    m_nCollectAt = 0;
    // What entities set to by-block get until a block sets its own values: colour 7, no line
    // style, weight 0.
    m_nBlockColor = 7;
    m_nBlockLineStyle = -3;
    m_nBlockWeight = 0;
    m_bInBlock = 0;
    if (m_pDC) {
        if (auto* cairo = dynamic_cast<CCairoDevice*>(m_pDC); cairo && m_bDirectThinLines)
            cairo->SetDirectThinLines(true);
        // Saved before the clip rectangle is applied, so that RestoreDC in End also removes the
        // clip.
        m_nSavedDC = m_pDC->SaveDC();
        if (m_pClipRect)
            m_pDC->IntersectClipRect(m_pClipRect->left, m_pClipRect->top, m_pClipRect->right, m_pClipRect->bottom);
    }
    ResetTransform();
    return 1;
}

// The collected entries stay after End; the next Begin or the destructor clears them.
void CRenderContext::End()
{
    m_bBegun = 0;
    if (m_pDC) {
        m_pDC->SelectPen(m_OldPen);
        if (m_bBrushReplaced)
            m_pDC->SelectBrush(m_OldBrush);
        if (m_bHasFont)
            m_pDC->SelectFont(m_OldFont);
        if (m_nSavedDC)
            m_pDC->RestoreDC(m_nSavedDC);
        if (auto* cairo = dynamic_cast<CCairoDevice*>(m_pDC); cairo && m_bDirectThinLines)
            cairo->SetDirectThinLines(false);
    }
    m_nSavedDC = 0;
    InvalidatePen();
    m_pCurLineStyle = nullptr;
    m_nCurColor = 0;
    m_bBrushReplaced = false;
    m_crBrush = m_crBrush2 = -1;
    if (m_bHasFont) {
        m_bHasFont = false;
        m_lf = CDeviceFont {};
    }
}

// Null when there is no table or the index is out of range; callers then use colour 7, weight 0 or
// line style -3.
CLayer* CRenderContext::LayerOf(const CCurveEntity& e) const
{
    if (!m_pLayers || e.layer < 0 || e.layer >= m_pLayers->GetCount())
        return nullptr;
    return m_pLayers->GetLayer(e.layer);
}

// Here -1 means by layer and -2 by block. A block's colour can itself be -1, which leads to the
// block's layer: an entity with -2 in a block with -1 on a layer of colour 3 gets 3.
COLORREF CRenderContext::ResolveColor(const CCurveEntity& e)
{
    int c = e.color;
    if (c == -2) {
        c = m_nBlockColor;
        if (c == -2)
            c = 7;
        else if (c == -1)
            c = (m_bInBlock && m_pBlockLayer) ? m_pBlockLayer->colour : 7;
    } else if (c == -1) {
        if (m_bLayerColorLock)
            return m_crLocked;
        const CLayer* layer = LayerOf(e);
        c = layer ? layer->colour : 7;
    }
    // Stored before the override is looked at, because ResolvePenWidth takes the weight from this
    // index even when another colour is drawn.
    m_nCurColor = c;
    if (m_crOverride != -1)
        return static_cast<COLORREF>(m_crOverride);
    return m_pPalette ? m_pPalette->GetColor(c) : 0;
}

// Negative weights are codes: -5 goes by colour, -4 by the current line style, -3 is the default
// weight, -2 by block and -1 by layer. Call ResolveColor first, and GetLineStyle too where -4 can
// occur, or the values of the previous entity are used.
int CRenderContext::ResolvePenWidth(const CCurveEntity& e)
{
    if (m_nWidthOverride != -1)
        return m_nWidthOverride;
    int w = e.lineWeight;
    // Output by colour replaces the entity's own weight, but only for printing and plotting.
    if ((m_bPrinting || m_bPlotting) && m_pLineWeights && m_pLineWeights->m_bByColorOutput)
        w = -5;
    switch (w) {
    case -5:
        w = m_pLineWeights ? m_pLineWeights->GetColorWeight(m_nCurColor) : 0;
        break;
    case -4:
        // Width becomes hundredths. Adding 0.49 before the cut makes up for floating-point error:
        // 0.29 times 100 falls just short of 29 and would otherwise become 28.
        w = (m_pLineWeights && m_pCurLineStyle) ? static_cast<int>(m_pCurLineStyle->m_dWidth * 100.0 + 0.49) : 0;
        break;
    case -3:
        w = m_pLineWeights ? m_pLineWeights->m_nDefaultWeight : 0;
        break;
    case -2:
        w = m_nBlockWeight;
        if (w == -1)
            w = (m_bInBlock && m_pBlockLayer) ? m_pBlockLayer->lineWeight : 0;
        else if (w == -2)
            w = 0;
        break;
    case -1: {
        const CLayer* layer = LayerOf(e);
        w = layer ? layer->lineWeight : 0;
        break;
    }
    default:
        break;
    }
    return PenWidthFromWeight(w);
}

// Weights are in hundredths, so 25 is 0.25 before scale and zoom. Zero, a negative weight or a
// missing view gives width 0.
int CRenderContext::PenWidthFromWeight(int weight) const
{
    if (!m_pView || weight <= 0)
        return 0;
    const double world = weight * 0.01 / m_dWeightScale * m_dWeightZoom;
    int px = std::abs(m_pView->WorldToDeviceLengthX(world));
    // On screen a line is held to 20 pixels; prints and plots keep the full width.
    if (!m_bPrinting && !m_bPlotting && px > 20)
        px = 20;
    return px;
}

// Follows the same chain as ResolveColor, with -3 standing for no line style: GetLineStyle turns
// it into null.
std::int16_t CRenderContext::ResolveLineStyleIndex(const CCurveEntity& e) const
{
    if (m_nLineStyleOverride != -1)
        return m_nLineStyleOverride;
    const std::int16_t s = e.lineStyle;
    if (s == -2) {
        if (m_nBlockLineStyle == -2)
            return -3;
        if (m_nBlockLineStyle == -1)
            return (m_bInBlock && m_pBlockLayer) ? m_pBlockLayer->lineStyle : static_cast<std::int16_t>(-3);
        return m_nBlockLineStyle;
    }
    if (s == -1) {
        if (!m_pLayers)
            return -3;
        const CLayer* layer = LayerOf(e);
        return layer ? layer->lineStyle : static_cast<std::int16_t>(-3);
    }
    return s;
}

CLineStyle* CRenderContext::GetLineStyle(int index)
{
    CLineStyle* style = nullptr;
    if (index != -3 && m_pLineStyles && index >= 0 && index < m_pLineStyles->GetCount())
        style = m_pLineStyles->GetAt(index);
    // Null is stored as well, so that weight -4 never picks up the style of an earlier lookup.
    m_pCurLineStyle = style;
    return style;
}

CLineStyle* CRenderContext::GetEntityLineStyle(const CCurveEntity& e)
{
    return GetLineStyle(ResolveLineStyleIndex(e));
}

CStyleRecord* CRenderContext::GetStyleRecord(int index)
{
    CStyleRecord* record = nullptr;
    if (index >= 0 && m_pStyles && index < m_pStyles->GetCount())
        record = m_pStyles->GetAt(index);
    m_pCurStyleRecord = record;
    return record;
}

void CRenderContext::SelectEntityPen(const CCurveEntity& e)
{
    // Resolved in a statement of its own because ResolvePenWidth reads the index this call stores,
    // and the order in which arguments are evaluated is not fixed.
    const COLORREF colour = ResolveColor(e);
    SelectPen(kPenSolid, ResolvePenWidth(e), colour);
}

// The width override is applied here again for callers that pass their own width. Forced dotting
// goes before it and sets width 0.
void CRenderContext::SelectPen(int style, int width, COLORREF colour)
{
    if (m_bForceDotted) {
        style = kPenDotted;
        width = 0;
    } else if (m_nWidthOverride != -1) {
        width = m_nWidthOverride;
    }
    if (style == m_nPenStyle && width == m_nPenWidth && static_cast<std::int64_t>(colour) == m_crPen)
        return;
    m_nPenStyle = style;
    m_nPenWidth = width;
    m_crPen = colour;
    if (m_pDC)
        m_pDC->SelectPen(CDevicePen { DevicePenStyle(style), width, Rgb(colour) });
}

void CRenderContext::SelectBrush(COLORREF colour)
{
    if (m_crBrush == static_cast<std::int64_t>(colour) && m_bBrushReplaced)
        return;
    if (m_pDC) {
        const CDeviceBrush previous = m_pDC->SelectBrush(CDeviceBrush { BrushStyle::Solid, Rgb(colour) });
        // Only the first replacement saves the earlier brush; saving again would make End restore
        // one of the context's own.
        if (!m_bBrushReplaced)
            m_OldBrush = previous;
    }
    m_bBrushReplaced = true;
    m_crBrush = colour;
}

// Unlike SelectBrush this selects on every call, without comparing against the colour it
// remembers.
void CRenderContext::SelectBrush2(COLORREF colour)
{
    if (m_pDC) {
        const CDeviceBrush previous = m_pDC->SelectBrush(CDeviceBrush { BrushStyle::Solid, Rgb(colour) });
        if (!m_bBrushReplaced)
            m_OldBrush = previous;
    }
    m_bBrushReplaced = true;
    m_crBrush2 = colour;
    // The first slot is no longer the one selected.
    m_crBrush = -1;
}

// Returns false, leaving the current font in place, when there is no view or the text would be
// more than 10000 pixels high.
bool CRenderContext::SelectTextFont(const CTextStyle& style)
{
    if (!m_pView)
        return false;
    const double h = GetFontHeightFactor(style.m_strFace) * style.m_fHeight;
    const double c = std::fabs(h * m_pView->xScale());
    // Written as a negated test so that a NaN height is refused as well.
    if (!(c <= 10000.0))
        return false;
    // A factor of 1.5, a style height of 2.5 and a view scale of 40 give 150, stored as -150.
    const int height = static_cast<int>(std::lround(c));
    // Font style 1 is bold, 2 italic and 3 both.
    const bool italic = style.m_nFontStyle == 2 || style.m_nFontStyle == 3;
    const int weight = (style.m_nFontStyle == 1 || style.m_nFontStyle == 3) ? 900 : 0;
    // Underline is not compared, so a matching font keeps what SetUnderline last set, while a new
    // one starts from the default.
    if (m_bHasFont && strcasecmp(m_lf.face.c_str(), style.m_strFace.c_str()) == 0 && m_lf.weight == weight
        && m_lf.height == -height && m_lf.italic == italic)
        return true;
    m_lf = CDeviceFont {};
    m_lf.face = style.m_strFace;
    m_lf.italic = italic;
    m_lf.weight = weight;
    m_lf.height = -height;
    if (m_pDC) {
        const CDeviceFont previous = m_pDC->SelectFont(m_lf);
        if (!m_bHasFont)
            m_OldFont = previous;
    }
    m_bHasFont = true;
    return true;
}

// Selects the current font again with only the underline changed. It also marks a font as
// selected, so End puts the earlier one back.
void CRenderContext::SetUnderline(bool underline)
{
    m_lf.underline = underline;
    if (m_pDC) {
        const CDeviceFont previous = m_pDC->SelectFont(m_lf);
        if (!m_bHasFont)
            m_OldFont = previous;
    }
    m_bHasFont = true;
}

namespace {

// The device point of a world point, rotated by -rotation about the device origin.
void DevicePointUnrotated(const CViewExtents& view, double x, double y, double rotation, double& px, double& py)
{
    px = view.WorldToDeviceXd(x);
    py = view.WorldToDeviceYd(y);
    if (rotation != 0.0) {
        const double c = std::cos(-rotation), s = std::sin(-rotation);
        // Both results need the old px and py, so neither may be overwritten until the two are
        // computed.
        const double rx = px * c - py * s;
        const double ry = px * s + py * c;
        px = rx;
        py = ry;
    }
}

}  // namespace

void CRenderContext::SetTextTransform(double x, double y, double angle)
{
    if (!m_pTextTransformStyle || !m_pView || !m_pDC)
        return;
    const CTextStyle& st = *m_pTextTransformStyle;
    CTransform2D t;
    // A negative width factor mirrors the text, and the tangent of the oblique angle, in radians,
    // slants it: 0.2618 gives about 0.268.
    t.m[0] = st.m_bBackwards ? -st.m_fWidthFactor : st.m_fWidthFactor;
    t.m[1] = std::tan(static_cast<double>(st.m_fOblique));
    t.m[4] = st.m_bUpsideDown ? -1.0 : 1.0;
    // An angle within 1e-7 of zero in an unrotated view takes the plain path, without the rotation
    // centre.
    PlaceTransform(t, x, y, angle, m_bRotated || std::fabs(angle) > 1e-7);
}

// Uses the view and the device unchecked, so callers test both first, as SetTextTransform and
// SetRecordTransform do. Rotation and translation do not commute, so the order of the steps has to
// stay.
void CRenderContext::PlaceTransform(CTransform2D& t, double x, double y, double angle, bool rotate)
{
    double px = 0, py = 0;
    if (rotate) {
        t.Rotate(angle + m_dRotation);
        t.Translate(m_dRotCentreX, m_dRotCentreY);
        DevicePointUnrotated(*m_pView, x, y, m_dRotation, px, py);
    } else {
        px = m_pView->WorldToDeviceXd(x);
        py = m_pView->WorldToDeviceYd(y);
    }
    t.Translate(px, py);
    t.ApplyToDeviceContext(*m_pDC);
}

void CRenderContext::SetRecordTransform(double x, double y, const CTransform2D& transform)
{
    if (!m_pView || !m_pDC)
        return;
    // PlaceTransform changes its argument, so it is given a copy and the caller's transform stays
    // reusable.
    CTransform2D t(transform);
    PlaceTransform(t, x, y, 0.0, m_bRotated != 0);
}

// Puts the view's own transform back after text or a record has been placed; Begin also ends with
// it.
void CRenderContext::ResetTransform()
{
    if (!m_pDC)
        return;
    CTransform2D t;
    if (m_bRotated) {
        t.Rotate(m_dRotation);
        t.Translate(m_dRotCentreX, m_dRotCentreY);
    }
    t.ApplyToDeviceContext(*m_pDC);
}

// The context's own symbols come first, so one of them hides a library symbol of the same name.
CSymbol* CRenderContext::FindSymbol(const std::string& name) const
{
    if (m_pSymbols)
        if (CSymbol* s = m_pSymbols->FindByName(name))
            return s;
    return SymbolLibrary().FindByName(name);
}

// ---- font heights ----

CFontHeightCache& FontHeightCache()
{
    static CFontHeightCache cache;
    return cache;
}

// On a miss value is left untouched.
bool CFontHeightCache::Lookup(const std::string& face, std::string& value) const
{
    const auto it = m_map.find(face);
    if (it == m_map.end())
        return false;
    value = it->second;
    return true;
}

bool CFontHeightCache::WriteFile() const
{
    auto quoted = [](std::string s) {
        for (char& ch : s)
            if (ch == '"')
                ch = '\'';
        return "\"" + s + "\"";
    };
    CByteWriter bytes;
    for (const auto& [face, value] : m_map) {
        // A line looks like "Arial","1.339286".
        const std::string line = quoted(face) + "," + quoted(value) + "\n";
        bytes.WriteBytes(line.data(), line.size());
    }
    return WriteWholeFile(m_strFile, bytes);
}

// The shared cache is a function static, so this runs at program exit. A cache without a file name
// is not saved, and a failed write goes unreported.
CFontHeightCache::~CFontHeightCache()
{
    if (!m_strFile.empty())
        WriteFile();
}

// Draws Pp at height 300 and divides 300 by the number of rows with ink, from the top of the
// capital to the foot of the descender. Without an image, without ink or with 500 rows or more the
// factor stays 1.875, and that value is cached too.
double GetFontHeightFactor(const std::string& face)
{
    CFontHeightCache& cache = FontHeightCache();
    std::string text;
    if (cache.Lookup(face, text))
        return std::atof(text.c_str());
    double factor = 1.875;
    // One bit a pixel in the measure: antialiasing off, black on white.
    if (auto dc = CCairoDevice::CreateImage(700, 500, CDeviceColor { 255, 255, 255 })) {
        dc->SetAntialias(false);
        CDeviceFont font;
        font.face = face;
        font.height = -300;
        font.weight = 100;
        dc->SelectFont(font);
        dc->SetTextColor(CDeviceColor {});
        dc->SetBkMode(BackgroundMode::Transparent);
        dc->TextOut(0, 0, "Pp");
        const CDeviceImage image = dc->Snapshot();
        int first = -1, last = -1;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < 700 && x < image.width; ++x) {
                // The mask leaves out the top byte, so only the colour decides whether a pixel is
                // ink.
                const std::uint32_t p = image.pixels[static_cast<std::size_t>(y) * image.width + x] & 0xFFFFFF;
                if (p != 0xFFFFFF) {
                    if (first < 0)
                        first = y;
                    last = y;
                    // One inked pixel is enough for a row, so the rest of it is not scanned.
                    break;
                }
            }
        }
        // Both end rows count: rows 40 to 263 are 224, which gives about 1.339286.
        const int d = first < 0 ? 0 : last - first + 1;
        if (d > 0 && d < 500)
            factor = 300.0 / d;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6lf", factor);
    cache.SetAt(face, buffer);
    // Parsed back from the stored text, so that the first call returns exactly what later calls
    // read from the cache.
    return std::atof(buffer);
}

}  // namespace velmora

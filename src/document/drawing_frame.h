// The world every document drawing works in, and its mapping to device units.
//
// Drawings lay out in page millimetres: origin at the page's top-left corner, x to the right, y
// downwards. On the screen the page sits 5 pixels in from the top-left corner of the scroll area,
// scaled to the drawing area; on the printer one device unit is 0.1 mm with y upwards, so page y
// becomes negative device y. The transform truncates towards zero after adding 0.5 (not a
// round-to-nearest: on the printer a point moves up by up to one device unit).
#pragma once

namespace velmora {

// Device units per millimetre on the printer (tenths of a millimetre).
constexpr double kPrinterUnitsPerMm = 10.0;
// The page of the graph windows and the page used when no printer answers.
constexpr double kGraphPageWidthMm = 278.0;
constexpr double kGraphPageHeightMm = 203.0;

struct PageSize {
    double width = 0;
    double height = 0;
};

class CDrawingFrame {
public:
    // Page of a kind in millimetres. `paper` is the default printer's paper (already in the
    // order the kind wants, see PaperForKind); `current` is kept for the panel kinds, whose page
    // is the extents of their drawing; `fitted` is the fitted page of the DXF and raster kinds.
    static PageSize ComputePageExtents(int kind, PageSize paper, PageSize current, PageSize fitted);
    // The printer's paper for a kind: panel, DXF and raster kinds (12-22) as the printer gives
    // it, every other kind in landscape order (the larger side as the width).
    static PageSize PaperForKind(int kind, double horzMm, double vertMm);

    // Drawing area and transform for one draw (scroll size in pixels; the page must be set).
    void SetupDrawingArea(int kind, int scrollWidth, int scrollHeight, bool printing);

    void SetPage(PageSize page) { m_page = page; }
    PageSize Page() const { return m_page; }
    void SetMirror(bool on) { m_mirror = on; }
    bool Mirror() const { return m_mirror; }

    int ToDeviceX(double x) const;
    int ToDeviceY(double y) const;
    double DeviceToWorldX(int x) const;
    double DeviceToWorldY(int y) const;
    // A length in millimetres as device units (absolute, for pen widths and font heights).
    int LengthToDeviceY(double mm) const;

    double ScaleX() const { return m_scaleX; }
    double ScaleY() const { return m_scaleY; }
    double OffsetX() const { return m_offsetX; }
    double OffsetY() const { return m_offsetY; }
    int AreaWidth() const { return m_areaWidth; }
    int AreaHeight() const { return m_areaHeight; }

private:
    PageSize m_page{kGraphPageWidthMm, kGraphPageHeightMm};
    bool m_mirror = false;
    double m_scaleX = 1, m_scaleY = 1, m_offsetX = 0, m_offsetY = 0;
    int m_areaWidth = 0, m_areaHeight = 0;
};

}  // namespace velmora

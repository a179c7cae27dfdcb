// The contours and text labels of one drawing of a printed sheet (a rib, a template, a nose rib,
// a cut outline), with the list operations of the sheets, the DXF import and the preview.
//
// The contour list's extents are the union of the contours added; removing one contour does not
// shrink them (RecalcExtents does). Joining tolerances: 1e-6 for two-point segments, 0.001 for
// the point a chained contour shares with the chain; the finders use the 0.001 margin of
// CViewExtents::ContainsPoint.
#pragma once

#include "drawing/model/contour.h"

#include <memory>
#include <string>
#include <vector>

namespace velmora {

class CDrawingDevice;

class CContourList {
public:
    CContourList() = default;
    CContourList(const CContourList& other);
    CContourList& operator=(const CContourList&) = delete;
    virtual ~CContourList() = default;

    CViewExtents m_extents;

    int GetSize() const { return static_cast<int>(m_contours.size()); }
    CContour* GetAt(int i) const { return m_contours[static_cast<size_t>(i)].get(); }
    CContour* operator[](int i) const { return GetAt(i); }

    void RemoveAll();
    void RemoveAt(int index);
    int AddNew();
    int AddCopy(const CContour& contour);
    void InsertCopyAt(int index, const CContour& contour);
    int AddCopyOf(const CContour& contour) { return AddCopy(contour); }
    void InsertCopyOfAt(int index, const CContour& contour) { InsertCopyAt(index, contour); }
    int RecalcExtents();
    void WidenExtents(const CContour& contour);
    int SetWidth(double width);

    // Every contour, mirrored within the list's own extents.
    void Draw(CDrawingDevice& dc, const CViewExtents& mapping, double offsetX, double offsetY, int mirrorX,
              int mirrorY, int highlight) const;

    // Replaces contour i by dashes of length a and gaps of length b along it (the first dash half
    // as long); nothing for a < 1, b < 1 or fewer than 4 points.
    void SplitIntoDashes(int index, double a, double b);
    // Joins the two-point contours end to end into chains, appended after the others.
    void JoinSegments();
    // One contour of all, each next contour taken by the nearest end.
    void ChainInto(CContour& target) const;
    int FindNearestWithin(const CContourPoint& point, double limit) const;
    int FindSmallestAt(const CContourPoint& point) const;

private:
    std::vector<std::unique_ptr<CContour>> m_contours;
};

// The fields of a label, as handed to its constructor.
struct CTextLabelParams {
    std::string text;
    std::string face = "Arial";
    CContourPoint anchor;
    int color = 0;
    double height = 7.0;
    int weight = 400;
    int alignment = 0;
};

class CTextLabel {
public:
    CTextLabel() = default;
    explicit CTextLabel(CTextLabelParams params);
    CTextLabel(const CTextLabel&) = default;
    CTextLabel& operator=(const CTextLabel&) = default;
    virtual ~CTextLabel() = default;

    std::string m_strText;
    std::string m_strFace = "Arial";
    CContourPoint m_anchor;  // top of the text at its left end, centre or right end
    int m_nColor = 0;        // COLORREF; callers set it
    double m_dHeight = 7.0;  // millimetres
    int m_nWeight = 400;
    int m_nAlignment = 0;  // 0 left, 1 centre, 2 right

    // A mirror in x exchanges left and right alignment.
    void Draw(CDrawingDevice& dc, const CViewExtents& mapping, double offsetX, double offsetY, int mirrorX,
              int mirrorY, const CViewExtents& mirrorRect, int highlight) const;
};

class CTextLabelList {
public:
    CTextLabelList() = default;
    CTextLabelList(const CTextLabelList&) = delete;
    CTextLabelList& operator=(const CTextLabelList&) = delete;
    virtual ~CTextLabelList() = default;

    int GetSize() const { return static_cast<int>(m_labels.size()); }
    CTextLabel* GetAt(int i) const { return m_labels[static_cast<size_t>(i)].get(); }
    void RemoveAll() { m_labels.clear(); }
    int AddCopy(const CTextLabel& label);
    int AddCopyOf(const CTextLabel& label) { return AddCopy(label); }
    void Draw(CDrawingDevice& dc, const CViewExtents& mapping, double offsetX, double offsetY, int mirrorX,
              int mirrorY, const CViewExtents& mirrorRect, int highlight) const;

private:
    std::vector<std::unique_ptr<CTextLabel>> m_labels;
};

}  // namespace velmora

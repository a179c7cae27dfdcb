// The DXF-to-section wizard's page logic (see dxf_section_pages.h).
#include "import/dxf/dxf_section_pages.h"

#include "platform/reporter.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "shared/files/atomic_file.h"
#include "shared/geometry/xfoil_geometry.h"

#include <cmath>

namespace velmora {

namespace {

constexpr double kDegree = 0.017453292519943295;
// Two points closer than this count as one when page 3 orders and closes the loop. The tighter
// kRepeated is compared with x and y separately on page 1.
constexpr double kSamePoint = 1e-6;
constexpr double kRepeated = 1e-9;
constexpr double kWidenPercent = 5.0;
constexpr int kPickedColour = kDxfSectionSelected;

bool FinitePoint(const CContourPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Passes every message on and notes whether a warning went by.
class WarningNote : public Reporter {
public:
    // Keeps only a reference, so the next reporter must outlive this one. The flag is never
    // cleared, so each repanelling needs a fresh object.
    explicit WarningNote(Reporter& next) : m_next(next) {}
    Answer Report(const Message& message) override
    {
        if (message.kind == MessageKind::Warning)
            warned = true;
        return m_next.Report(message);
    }
    bool warned = false;

private:
    Reporter& m_next;
};

CContour* OutlineContour(CSheetItem& item)
{
    // The outline is contour 0 of its item. The result is null until page 1 has chained one, and
    // the page 2 steps then leave the item without a contour to turn.
    return item.m_contours.GetSize() > 0 ? item.m_contours.GetAt(0) : nullptr;
}

// Puts the outline back at the origin after a turn or flip. The contour's extents are refreshed
// before the list's.
void Settle(CSheetItem& item)
{
    if (CContour* c = OutlineContour(item)) {
        c->MoveToOrigin();
        c->RecalcExtents();
    }
    item.m_contours.RecalcExtents();
}

double Distance(const CPenPoint& a, const CPenPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The padded "%10.5f" of one coordinate, with a decimal point whatever the locale.
void AppendField(std::string& out, double v)
{
    const std::string digits = FormatFixed(v, 5);
    // Pads on the left to ten characters: "0.50000" gets three blanks. A longer number is written
    // whole, so its column grows instead of losing digits.
    if (digits.size() < 10)
        out.append(10 - digits.size(), ' ');
    out += digits;
}

}  // namespace

// ---- page 1 ---------------------------------------------------------------------------------

void CDxfSectionPages::InitPage1()
{
    if (!input)
        return;
    CContourList& list = input->m_contours;
    CViewExtents widened = drawingExtents;
    // Drawing extents with neither width nor height would reject nearly everything, so the
    // position test is then skipped. The finite test still applies.
    const bool filter = widened.Width() != 0.0 || widened.Height() != 0.0;
    widened.InflatePercent(kWidenPercent);
    // Runs backwards because RemoveAt shifts the later contours down, and the indexes still to be
    // visited must stay valid.
    for (int i = list.GetSize() - 1; i >= 0; --i) {
        CContour& c = *list.GetAt(i);
        bool keep = true;
        for (int k = 0; k < c.GetSize() && keep; ++k) {
            const CContourPoint& p = *c.GetAt(k);
            keep = FinitePoint(p) && (!filter || widened.ContainsPoint(p.x, p.y));
        }
        if (!keep) {
            list.RemoveAt(i);
            continue;
        }
        // A repeated point would give the chain a zero-length edge.
        for (int k = c.GetSize() - 1; k >= 1; --k)
            if (std::fabs(c.GetAt(k)->x - c.GetAt(k - 1)->x) <= kRepeated
                && std::fabs(c.GetAt(k)->y - c.GetAt(k - 1)->y) <= kRepeated)
                c.RemoveAt(k);
        c.RecalcExtents();
    }
    list.RecalcExtents();
    FillLists();
}

void CDxfSectionPages::FillLists()
{
    singleLines.clear();
    polylines.clear();
    if (!input)
        return;
    const CContourList& list = input->m_contours;
    for (int i = 0; i < list.GetSize(); ++i) {
        const CContour& c = *list.GetAt(i);
        // Exactly two points make a single line and more make a polyline; shorter contours get no
        // row. Labels count within each list while the row keeps the input index. Sizes 2, 5, 2
        // give lines "#1" and "#2" for contours 0 and 2, and polyline "#1" for contour 1.
        auto& rows = c.GetSize() == 2 ? singleLines : polylines;
        if (c.GetSize() < 2)
            continue;
        DxfSectionListRow row;
        row.label = StrFormat("#%li", static_cast<long>(rows.size() + 1));
        row.contour = i;
        // The colour on the contour carries the selection, so it survives a refill of the lists.
        row.selected = c.m_nColor == kPickedColour;
        rows.push_back(std::move(row));
    }
}

// Changes the row flag and the contour colour together. They must agree, because NextFromPage1
// counts the flags but collects the contours by colour.
void CDxfSectionPages::SetSelected(List which, int row, bool selected)
{
    auto& rows = Rows(which);
    if (!input || row < 0 || row >= static_cast<int>(rows.size()))
        return;
    rows[static_cast<std::size_t>(row)].selected = selected;
    const int contour = rows[static_cast<std::size_t>(row)].contour;
    if (contour >= 0 && contour < input->m_contours.GetSize())
        input->m_contours.GetAt(contour)->m_nColor = selected ? kPickedColour : 0;
}

void CDxfSectionPages::SelectAll(List which, bool selected)
{
    for (int i = 0; i < static_cast<int>(Rows(which).size()); ++i)
        SetSelected(which, i, selected);
}

// Goes through SetSelected so that flag and colour stay in step. A contour without a row changes
// nothing.
void CDxfSectionPages::TogglePicked(int contour)
{
    for (List which : { List::SingleLines, List::Polylines }) {
        auto& rows = Rows(which);
        for (int i = 0; i < static_cast<int>(rows.size()); ++i)
            if (rows[static_cast<std::size_t>(i)].contour == contour)
                SetSelected(which, i, !rows[static_cast<std::size_t>(i)].selected);
    }
}

void CDxfSectionPages::JoinLines()
{
    if (!input)
        return;
    input->m_contours.JoinSegments();
    // Rows hold indexes into the input list, which joining can make stale, so the lists are
    // rebuilt straight afterwards.
    input->m_contours.RecalcExtents();
    FillLists();
}

int CDxfSectionPages::NextFromPage1()
{
    int lines = 0, others = 0;
    for (const auto& r : singleLines)
        lines += r.selected ? 1 : 0;
    for (const auto& r : polylines)
        others += r.selected ? 1 : 0;
    // One selected polyline is enough, whatever the number of lines. Seven lines alone are
    // refused, but seven lines and a polyline pass. With no rows at all the step also refuses
    // here, before input is used.
    int refusal = 0;
    if (lines == 0 && others == 0)
        refusal = singleLines.empty() && polylines.empty() ? kMsgDxfNoContours : kMsgDxfNothingSelected;
    else if (others == 0 && lines < kDxfMinSingleLines)
        refusal = kMsgDxfTooFewLines;
    if (refusal) {
        ReportMessage(MessageKind::Warning, MessageButtons::Ok, refusal);
        return refusal;
    }
    // The old outline is cleared only once the selection has been accepted, so a refusal leaves it
    // as it was.
    CContourList& out = outline.m_contours;
    out.RemoveAll();
    CContour& chain = *out.GetAt(out.AddNew());
    // Chaining works on copies, which leaves the input contours in place for another pass through
    // page 1.
    CContourList picked;
    for (int i = 0; i < input->m_contours.GetSize(); ++i)
        if (input->m_contours.GetAt(i)->m_nColor == kPickedColour)
            picked.AddCopy(*input->m_contours.GetAt(i));
    picked.ChainInto(chain);
    chain.m_nColor = 0;
    chain.RecalcExtents();
    out.RecalcExtents();
    return 0;
}

// ---- page 2 ---------------------------------------------------------------------------------

void CDxfSectionPages::EnterPage2() { Settle(outline); }

// Mirroring reverses the direction in which the points run. EnterPage3 reads the sign of the area
// afresh, so it takes the direction as it finds it.
void CDxfSectionPages::FlipHorizontally()
{
    if (CContour* c = OutlineContour(outline))
        c->MirrorX();
    Settle(outline);
}

void CDxfSectionPages::FlipVertically()
{
    if (CContour* c = OutlineContour(outline))
        c->MirrorY();
    Settle(outline);
}

void CDxfSectionPages::Rotate(double degrees)
{
    // An infinite or NaN angle would spoil every coordinate of the outline.
    if (!std::isfinite(degrees))
        return;
    // The sign is reversed so that positive degrees turn clockwise: 90 becomes about -1.5708
    // radians. The turn applies to the outline as it stands, so repeated calls add up.
    if (CContour* c = OutlineContour(outline))
        c->Rotate(degrees * -kDegree, CContourPoint(0.0, 0.0));
    Settle(outline);
}

// ---- page 3 ---------------------------------------------------------------------------------

void CDxfSectionPages::EnterPage3()
{
    source.RemoveAll();
    const CContour* c = OutlineContour(outline);
    if (c && c->GetSize() > 2) {
        const int n = c->GetSize();
        const double area = c->SignedArea();
        const bool clockwise = area > 0.0;
        int te = 0;
        for (int i = 1; i < n; ++i) {
            const double x = c->GetAt(i)->x, best = c->GetAt(te)->x;
            // The point with the largest x is the trailing edge. On a tie, a positive area keeps
            // the first such point and otherwise the last one wins: for x values 0, 1, 1, 0 that
            // is index 1 or index 2.
            if (x > best || (!clockwise && x == best))
                te = i;
        }
        const bool seam = te == 0 || te == n - 1;
        const auto at = [&](int i) { return *c->GetAt(i % n); };
        if (clockwise) {
            if (seam)
                for (int i = n - 1; i >= 0; --i)
                    source.Add(at(i).x, at(i).y);
            else
                for (int k = 0; k < n; ++k)
                    source.InsertAt(0, at(te + k).x, at(te + k).y);
        } else {
            for (int k = 0; k < n; ++k) {
                // Away from the ends the walk wraps through the modulo in at(): with n = 50 and te
                // = 20 it takes 20 to 49, then 0 to 19.
                const int i = seam ? k : te + k;
                source.Add(at(i).x, at(i).y);
            }
        }
        source.RemoveClosePoints(kSamePoint);
    }
    // Repeats the first point at the end unless the ends already meet, so the loop is closed once.
    // The vertex count in the status includes this point.
    if (source.GetSize() > 2 && Distance(*source.GetAt(source.GetSize() - 1), *source.GetAt(0)) > kSamePoint)
        source.AddCopy(*source.GetAt(0));
    UpdatePage3();
}

void CDxfSectionPages::UpdatePage3()
{
    // The limited count goes back into the field: 300 becomes 260 and 4 becomes 10.
    if (fields.panels > kDxfMaxPanels - 1)
        fields.panels = kDxfMaxPanels;
    if (fields.panels <= kDxfMinPanels)
        fields.panels = kDxfMinPanels;
    // Each update starts again from source, so switching an option off undoes it and repeated
    // calls do not pile up.
    working.CopyFrom(source, 0);
    repanelNote = 0;
    if (working.GetSize() < 2)
        return;
    if (fields.normalise) {
        CPenPoint le, te;
        if (working.GetLeadingTrailingEdge(le, te)) {
            // Turns the chord level. With the leading edge at (0, 0) and the trailing edge at (3,
            // 4), ca is 0.6 and sa is -0.8, which takes the trailing edge to (5, 0); scaling then
            // gives (1, 0).
            const double angle = -std::atan2(te.y - le.y, te.x - le.x);
            const double ca = std::cos(angle), sa = std::sin(angle);
            for (int i = 0; i < working.GetSize(); ++i) {
                CPenPoint& p = *working.GetAt(i);
                // Both values are worked out before either is stored, since y needs the old x.
                const double x = p.x * ca - p.y * sa, y = p.x * sa + p.y * ca;
                p.x = x;
                p.y = y;
            }
            // The edges are read again because the turn moved them. The test on the chord prevents
            // a division by zero, and dividing x and y by the same chord keeps the proportions.
            if (working.GetLeadingTrailingEdge(le, te) && te.x - le.x > 0.0) {
                const double chord = te.x - le.x;
                for (int i = 0; i < working.GetSize(); ++i) {
                    CPenPoint& p = *working.GetAt(i);
                    p.x = (p.x - le.x) / chord;
                    p.y = (p.y - le.y) / chord;
                }
            }
        }
        working.DropResampled();
    }
    if (fields.repanel) {
        if (working.GetSize() > kDxfMaxPanels)
            working.ReducePoints(kDxfMaxPanels);
        std::vector<double> xs, ys;
        for (int i = 0; i < working.GetSize(); ++i) {
            xs.push_back(working.GetAt(i)->x);
            ys.push_back(working.GetAt(i)->y);
        }
        // Only the panel count comes from the page. The rest are XFOIL's usual defaults, with
        // refinement ranges that start and end at 1 and so cover no length.
        XFoilPanelling panelling;
        panelling.npan = fields.panels;
        panelling.cvpar = 1.0f;
        panelling.cterat = 0.15f;
        panelling.ctrrat = 0.2f;
        panelling.xsref1 = panelling.xsref2 = panelling.xpref1 = panelling.xpref2 = 1.0f;
        // Must take the current reporter before the scope below installs the note, or the note
        // would pass messages to itself.
        WarningNote note(CurrentReporter());
        XFoilRepanelResult r;
        {
            ScopedReporter scope(note);
            r = RepanelCoordinates(xs, ys, panelling);
        }
        if (r.status == XFoilRepanelResult::Status::Ok) {
            working.RemoveAll();
            for (std::size_t i = 0; i < r.x.size(); ++i)
                working.Add(r.x[i], r.y[i]);
            // A warning does not discard the new points; it only adds a remark to the status.
            repanelNote = note.warned ? kMsgDxfRepanelNotConverged : 0;
        } else {
            // The points stay as they were; the status line tells why.
            repanelNote = kMsgDxfRepanelFailed;
        }
    }
    CContourList& out = result.m_contours;
    out.RemoveAll();
    CContour& section = *out.GetAt(out.AddNew());
    for (int i = 0; i < working.GetSize(); ++i)
        section.AddPoint(working.GetAt(i)->x, working.GetAt(i)->y);
    section.RecalcExtents();
    out.RecalcExtents();
    if (fields.showPoints) {
        // Marker size follows the section width, so the extents must be up to date here: a unit
        // chord gives about 0.0033. They are taken again once the markers are in.
        const double h = out.m_extents.Width() / 300.0;
        for (int i = 0; i < working.GetSize(); ++i) {
            CContour& mark = *out.GetAt(out.AddNew());
            mark.m_nColor = kPickedColour;
            mark.AddRotatedRectangle(CContourPoint(working.GetAt(i)->x, working.GetAt(i)->y), h, h, 0.0, 0.0);
        }
        out.RecalcExtents();
    }
    status = FormatString(kMsgDxfVertexCount, source.GetSize(), working.GetSize());
    if (repanelNote)
        status += " " + LoadString(repanelNote);
}

// The first failed check decides the message and focus. Blanks are trimmed only for the test, so
// the name and path are used as typed. A given focus is set even on success, to None.
int CDxfSectionPages::Finish(DxfSectionFocus* focus)
{
    DxfSectionFocus where = DxfSectionFocus::None;
    int refusal = 0;
    if (TrimBlanks(fields.name).empty()) {
        refusal = kMsgDxfNoSectionName;
        where = DxfSectionFocus::Name;
    } else if (TrimBlanks(fields.file).empty()) {
        refusal = kMsgDxfNoFileName;
        where = DxfSectionFocus::File;
    } else if (working.GetSize() < 3) {
        refusal = kMsgDxfNoContours;
    }
    if (focus)
        *focus = where;
    if (refusal) {
        ReportMessage(MessageKind::Warning, MessageButtons::Ok, refusal);
        return refusal;
    }
    if (!WriteDxfSectionDat(fields.file, fields.name, working)) {
        ReportError(kMsgDxfCannotWrite, fields.file.c_str());
        if (focus)
            *focus = DxfSectionFocus::File;
        return kMsgDxfCannotWrite;
    }
    return 0;
}

std::string DxfSectionDatText(const std::string& name, const CPointArray& points)
{
    std::string out = name + "\r\n";
    // Each line takes 23 characters: two fields of 10, a tab and CRLF. Wider numbers merely make
    // the string grow.
    out.reserve(out.size() + static_cast<std::size_t>(points.GetSize()) * 23);
    for (int i = 0; i < points.GetSize(); ++i) {
        AppendField(out, points.GetAt(i)->x);
        out += '\t';
        AppendField(out, points.GetAt(i)->y);
        out += "\r\n";
    }
    return out;
}

bool WriteDxfSectionDat(const std::filesystem::path& file, const std::string& name, const CPointArray& points)
{
    CAtomicFileWriter out(file);
    // Commit is reached only when opening and writing have both succeeded.
    return out.Open() && out.Write(DxfSectionDatText(name, points)) && out.Commit();
}

}  // namespace velmora

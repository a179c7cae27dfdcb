// The template sheets of the hand-cut foam panel and their cut-contour twins: which template items
// are made, in which order, with which names; and how each item is prepared for cutting the
// template itself, with the cutter's path beside every outline and perforation breaks.
#include "panels/cut_contours.h"
#include "panels/pannello.h"
#include "platform/string_table.h"

#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace velmora {

namespace {

constexpr int kRootWord = 62862;
constexpr int kTipWord = 62863;
constexpr int kUpperWord = 62864;
constexpr int kLowerWord = 62865;
constexpr int kHoleWord = 62870;
constexpr int kSparWord = 62874;


std::string JoinWords(std::initializer_list<std::string> words)
{
    std::string name;
    bool first = true;
    for (const std::string& w : words) {
        if (!first)
            name += ' ';
        name += w;
        first = false;
    }
    return name;
}

// The items of one end (TipoDima 0) or one end's sheet (TipoDima 1) that spar and hole templates
// may share.
struct TemplateGroup {
    CSheetItem* sparItem = nullptr; // the last spar template item made for the group
};

void CheckFinite(const CContour& c, const char* what)
{
    for (int i = 0; i < c.GetSize(); ++i)
        if (!std::isfinite(c[i]->x) || !std::isfinite(c[i]->y))
            throw std::invalid_argument(what);
}

} // namespace

long long CPannello_Pol::TemplateBuildSteps() const
{
    if (DimaTipo == 2)
        return 2;
    long long steps = 4;
    if (Alleggerimenti.GetSize() > 0)
        steps += DimaTipo == 1 ? 4 : 2;
    return steps;
}

bool CPannello_Pol::BuildTemplateSheetItems(CSheetItemList& items)
{
    items.RemoveAll();
    m_nPreviewMode = -1;
    if (!ComputePlanform() || !LoadSections())
        return false;
    ComputeSheetedOutlines();
    ComputeSparGeometry();
    ComputeAutomaticHoles();

    ProgressTotal = TemplateBuildSteps();
    const CDialOpzioniFiloCaldo wire;
    BuildTemplates(wire.DiamFilo, wire.Kerf0, wire.Kerf1);

    long long done = 0;
    auto advance = [&](int steps) {
        done += steps;
        if (Progress) {
            Progress->SetProgress(done, ProgressTotal);
            if (!Progress->PumpMessages())
                StopFlag = 1;
        }
    };
    auto newItem = [&items](std::string name) {
        const int index = items.AddNewWithKey(items.GetSize());
        CSheetItem* item = items.GetAt(index);
        item->m_strName = std::move(name);
        return item;
    };
    const std::string endWord[2] = { LoadString(kRootWord), LoadString(kTipWord) };
    const std::string upperWord = LoadString(kUpperWord), lowerWord = LoadString(kLowerWord);
    // Grouped with the holes, the spar and hole templates carry only the end's (and sheet's) words.
    const std::string sparWord = RaggruppaAlleggSpars ? std::string() : LoadString(kSparWord);
    const std::string holeWord = RaggruppaAlleggSpars ? std::string() : LoadString(kHoleWord);

    // Section templates.
    for (int e = 0; e < 2; ++e) {
        if (DimaTipo == 2) {
            CSheetItem* item = newItem(endWord[e]);
            CSheetItem unused;
            PreviewOneTemplate(e, item, &unused);
            // The corrections belong to the elliptical tip: at the root they would cut the
            // root template at the tip's edge positions.
            if (e == 1)
                ApplyEllipticCorrections(item, &unused);
            advance(1);
        } else {
            CSheetItem* upper = newItem(JoinWords({ endWord[e], upperWord }));
            CSheetItem* lower = newItem(JoinWords({ endWord[e], lowerWord }));
            PreviewOneTemplate(e, upper, lower);
            if (e == 1)
                ApplyEllipticCorrections(upper, lower);
            AddTemplateMarks(e, upper, lower);
            advance(2);
        }
    }
    if (DimaTipo == 2)
        return true;

    // [end][0 upper sheet or the whole end, 1 lower sheet]
    TemplateGroup groups[2][2];

    // Spar templates: key 1 the spars the wire enters from above, key 0 those from below.
    if (Spars.GetSize() > 0) {
        int fromBelow = 0, fromAbove = 0;
        Spars.CountByKind(fromBelow, fromAbove);
        using SparBuilder = void (CPannello_Pol::*)(int, CSheetItem&, int);
        auto sparTemplates = [&](int e, TemplateGroup& g, const std::string& name, SparBuilder build) {
            bool first = true;
            for (int key : { 1, 0 }) {
                if ((key == 1 ? fromAbove : fromBelow) == 0)
                    continue;
                CSheetItem* item = nullptr;
                if (first)
                    item = RaggruppaAlleggSpars && g.sparItem ? g.sparItem : newItem(name);
                else
                    item = RaggruppaSpars && g.sparItem ? g.sparItem : newItem(name);
                (this->*build)(e, *item, key);
                g.sparItem = item;
                first = false;
            }
        };
        for (int e = 0; e < 2; ++e) {
            if (DimaTipo == 0) {
                sparTemplates(
                    e, groups[e][0], JoinWords({ endWord[e], sparWord }), &CPannello_Pol::SparTemplate);
                continue;
            }
            int below = 0, above = 0;
            Spars.CountByPosition(below, above, e, 0.0);
            if (above > 0)
                sparTemplates(e, groups[e][0], JoinWords({ endWord[e], sparWord, upperWord }),
                    &CPannello_Pol::SparTemplateUpperSheet);
            if (below > 0)
                sparTemplates(e, groups[e][1], JoinWords({ endWord[e], sparWord, lowerWord }),
                    &CPannello_Pol::SparTemplateLowerSheet);
        }
    }

    // Hole templates.
    if (Alleggerimenti.GetSize() > 0) {
        auto holeItem = [&](TemplateGroup& g, std::string name) {
            return RaggruppaAlleggSpars && g.sparItem ? g.sparItem : newItem(std::move(name));
        };
        for (int e = 0; e < 2; ++e) {
            if (DimaTipo == 0) {
                HoleTemplate(e, *holeItem(groups[e][0], JoinWords({ endWord[e], holeWord })));
                advance(1);
            } else {
                HoleTemplateUpperSheet(
                    e, *holeItem(groups[e][0], JoinWords({ endWord[e], holeWord, upperWord })));
                HoleTemplateLowerSheet(
                    e, *holeItem(groups[e][1], JoinWords({ endWord[e], holeWord, lowerWord })));
                advance(2);
            }
        }
    }
    return true;
}

void CPannello_Pol::ConvertContourItem(CSheetItem& item) const
{
    CContourList& list = item.m_contours;
    for (int i = 0; i < list.GetSize(); ++i)
        CheckFinite(*list.GetAt(i), "template contour with a point that is not a number");

    if (Impostazioni.ApplicaCorrezioneFresa) {
        const double diameter = Impostazioni.DiametroFresa;
        if (!std::isfinite(diameter) || diameter < 0.0)
            throw std::invalid_argument("cutter diameter");
        const double half = diameter / 2.0;
        const int n = list.GetSize();
        for (int d = 0; d < n; ++d) {
            // The template contour d sits at 2d + 1 once its cutter path is in front of it.
            const int at = 2 * d;
            CContour& contour = *list.GetAt(at);
            if (d == 0)
                contour.m_nClosedLoop = 0; // the outer contour
            list.InsertCopyAt(at, contour);
            list.GetAt(at + 1)->m_nMarker1 = 0; // the template line itself is never broken
            CContour& path = *list.GetAt(at);
            path.m_nColor = kCutterPathColor;
            path.m_nOutlineColor = kCutterBandColor;
            path.m_dOutlineWidth = diameter;
            if (path.GetSize() < 3) {
                path.Translate(path.m_nMarker3 * half, 0.0);
            } else {
                path.RecalcExtents();
                path.Offset(half, 1, 1);
            }
            path.RecalcExtents();
            CheckFinite(path, "cutter path with a point that is not a number");
        }
    }

    if (Impostazioni.ApplicaFustellatura) {
        const double on = Impostazioni.LenFustellaturaOn, off = Impostazioni.LenFustellaturaOff;
        if (!std::isfinite(on) || !std::isfinite(off))
            throw std::invalid_argument("perforation lengths");
        // Every contour to be cut, outer or inner alike.
        ApplyPerforationBreaks(list, true, true, on, off);
    }
    list.RecalcExtents();
}

void CPannello_Pol::ConvertContourItems(CSheetItemList& items)
{
    for (int a = 0; a < items.GetSize(); ++a) {
        CSheetItem& item = *items.GetAt(a);
        // Converted on a copy, so that a failure leaves nothing half converted behind.
        CSheetItem work;
        work.CopyFrom(item);
        if (BuildIsolated(a, [&] { ConvertContourItem(work); })) {
            item.CopyFrom(work);
        } else {
            // The element is not generated, as the message says: an unconverted template on the
            // cutting sheet would be cut without the cutter's allowance.
            item.m_contours.RemoveAll();
            item.m_labels.RemoveAll();
        }
    }
}

// ---- layout -------------------------------------------------------------------------------------
// Sheets and Layouts: 0 templates, 2 cut contours; both on the template format, Formati[1].

bool CPannello_Pol::ArrangeTemplateSheets()
{
    ResolveAutomaticFormats();
    const auto build = [this] {
        Progress = SheetProgress;
        BuildTemplateSheetItems(Sheets[0].Items);
        Progress = nullptr;
    };
    return ArrangeSheets(
        { 0, Formati[1].Dx, Formati[1].Dy, 0, {}, build, [this] { return IsTemplateLayoutValid(); }, {} });
}

bool CPannello_Pol::ArrangeContourSheets()
{
    ResolveAutomaticFormats();
    const auto build = [this] {
        Progress = SheetProgress;
        if (BuildTemplateSheetItems(Sheets[2].Items) && !StopFlag)
            ConvertContourItems(Sheets[2].Items);
        Progress = nullptr;
    };
    return ArrangeSheets(
        { 2, Formati[1].Dx, Formati[1].Dy, 0, {}, build, [this] { return IsContourLayoutValid(); }, {} });
}

void CPannello_Pol::EditTemplateLayout()
{
    EditLayout(0, Formati[1].Dx, Formati[1].Dy);
}

void CPannello_Pol::EditContourLayout()
{
    EditLayout(2, Formati[1].Dx, Formati[1].Dy);
}

} // namespace velmora

/*
 * Fills a document request from a short text, in place of the dialogs that would normally do it.
 * FillTestRequest takes the part after the first colon and branches on the kind already set in the
 * request; for other kinds it sets at most the line width. FillAllRibParts holds the fixed values
 * for a rib with its add-on parts.
 */
#include "app/core/test_request.h"

#include "platform/text_format.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace velmora {

namespace {

// "A||B" gives three parts with an empty one in the middle; an empty text gives no parts, and a
// separator at the very end adds none.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream ss(text);
    std::string part;
    while (std::getline(ss, part, separator))
        parts.push_back(part);
    return parts;
}

}  // namespace

void FillAllRibParts(CDocumentRequest& r)
{
    r.RibAddOnFlags.fill(1);
    r.SparSizes.fill(5.0);
    r.SparSizes[12] = r.SparSizes[13] = 25.0;
    r.SparSizes[18] = r.SparSizes[19] = 45.0;
    r.SparAlign = {0, 0, 0, 0, 1, 1, 1, 1};
    r.EdgeSizes = {8.0, 10.0, 30.0};
    r.LeadingEdgeType = 2;
    r.ExtraSparOn[0] = 1;
    r.ExtraSparX[0] = 55.0;
    r.ExtraSparY[0] = 50.0;
    r.ExtraSparW[0] = 6.0;
    r.ExtraSparH[0] = 4.0;
    r.ExtraSparType[0] = 1;
    for (size_t i = 0; i < r.HoleOn.size(); ++i) {
        r.HoleOn[i] = 1;
        r.HoleDiameter[i] = 40.0;
        // The holes stand 12 apart from 8 on: 8, 20, 32 and so forth.
        r.HoleX[i] = 8.0 + 12.0 * static_cast<double>(i);
        r.HoleY[i] = 50.0;
    }
    r.DrawTemplate = 1;
    r.TemplateW1 = r.TemplateW2 = 20.0;
    r.TemplateH = 30.0;
    r.TemplateStations = 10;
    r.TabDisegna = 1;
    r.TabWL = r.TabWT = 10.0;
    r.TabDL = r.TabDT = 5.0;
    r.TabH = 10.0;
}

void FillTestRequest(CDocumentRequest& r, const std::string& item)
{
    const size_t colon = item.find(':');
    const std::string body = colon == std::string::npos ? std::string() : item.substr(colon + 1);
    if (r.LineWidth <= 0.0)
        r.LineWidth = 0.3;
    if (r.Kind == 1 && body.ends_with("+parts")) {
        FillAllRibParts(r);
        return;
    }
    if (r.Kind == 6) {
        const std::vector<std::string> names = Split(body, '|');
        const int colours[5] = {0x0000FF, 0xFF0000, 0x008000, 0x800080, 0x008080};
        // Names beyond the size of the array are dropped. The colour table has five entries, so
        // the array must not grow past five without it.
        for (size_t i = 0; i < r.CompareShow.size(); ++i) {
            r.CompareShow[i] = i < names.size() ? 1 : 0;
            r.SeriesNames[i] = i < names.size() ? names[i] : std::string();
            r.CompareExtra[i] = colours[i];
        }
        return;
    }
    if (r.Kind == 10) {
        // The last '@' separates the chord, so a name may contain one itself. Without '@' the
        // whole body is names and the chord is 100.
        const size_t at = body.rfind('@');
        const std::vector<std::string> names = Split(body.substr(0, at), '|');
        const double chord = at == std::string::npos ? 100.0 : ParseLeadingDouble(body.substr(at + 1));
        r.RootName = names.empty() ? std::string() : names[0];
        r.TipName = names.size() > 1 ? names[1] : r.RootName;
        r.RootChord = r.TipChord = chord;
        r.RibCount = r.SheetRibCount = 6;
        r.ShowInfo = 1;
        for (size_t i = 0; i < 6; ++i) {
            r.SlotRib[i] = static_cast<int>(i);
            r.SlotChord[i] = chord;
            r.SlotHeight[i] = chord * 0.2;
            // Two columns and three rows: with a chord of 100, x is 10 or 130 and y is 30, 80 or
            // 130.
            r.SlotX[i] = 10.0 + static_cast<double>(i % 2) * (chord + 20.0);
            r.SlotY[i] = 30.0 + static_cast<double>(i / 2) * (chord * 0.3 + 20.0);
        }
    }
}

}  // namespace velmora

/*
 * Builds the HTML tables of a polar window and joins the result files of a Cp window into one text
 * file. For polars, BuildPolarTables picks a builder by request kind, the builder emits a header,
 * rows and closing tag for each checked series, and WritePolarTablesPage puts the result into the
 * template. For Cp data, CpFileListsFor names the file lists of a page kind and WriteCpData has
 * AppendCpFiles copy them in that order. Nothing is kept between calls; everything comes from the
 * document and the request.
 */
#include "app/core/polar_tables.h"

#include "platform/reporter.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "xfoil/template_file.h"

#include <cmath>
#include <fstream>
#include <functional>

namespace velmora {

namespace {

constexpr int kMsgCpTitle = 62654;
constexpr int kMsgOperationFailed = 63056;

// Shared by the builders whose series are PolarSeriesRecord. `title` gets the series index and
// returns plain text, which is escaped here, so a caller must not escape it first. It is called
// for checked series only, and an index never passes `count` or the end of `series`.
std::string SeriesTables(const std::vector<PolarSeriesRecord>& series, size_t count,
                         const std::function<std::string(size_t)>& title)
{
    std::string out;
    for (size_t i = 0; i < count && i < series.size(); ++i) {
        const PolarSeriesRecord& s = series[i];
        if (!s.SeriesChecked)
            continue;
        out += FormatTableHeader(HtmlEscape(title(i)), "Alfa");
        int j = 0;
        for (const PolarRow& r : s.SeriesRows)
            out += FormatTableRow(j++, r.First, r.Cl, r.Cd, r.Cm);
        out += "</table><br><br>";
    }
    return out;
}

}  // namespace

// Escapes both quote characters as well, so the result also fits inside an attribute value.
// Working character by character keeps the '&' of an entity just written from being escaped again;
// escaping a text twice would turn "&lt;" into "&amp;lt;".
std::string HtmlEscape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string FormatTableHeader(const std::string& title, const std::string& firstColumn)
{
    return "<table class='T1' cellspacing=0><tr class='Intest1'><td colspan=5><font class='intest1'>" + title +
           "</font></td><tr class='Intest2'><td width='80' align='center'><font class='intest2'>" + firstColumn +
           "</font></td><td width='80' align='center'><font class='intest2'>Cl</font></td><td width='80' "
           "align='center'><font class='intest2'>Cd</font></td><td width='80' align='center'><font "
           "class='intest2'>Cl/Cd</font></td><td width='80' align='center'><font "
           "class='intest2'>Cm</font></td></tr>\r";
}

std::string FormatTableRow(int index, double first, double cl, double cd, double cm)
{
    // The threshold avoids dividing by a Cd at or near zero. Cl 0.8 with Cd 0.01 gives 80.0000,
    // while Cd 0.00001 gives 0.0000.
    const double efficiency = std::fabs(cd) > 0.00001 ? cl / cd : 0.0;
    auto cell = [](const std::string& v) { return "<td><font class='value'>" + v + "</font></td>"; };
    // The row number's parity picks the class, so callers restart the index at 0 for each table. A
    // first value of 1000 prints as 1000.0, and 200000 without decimals.
    return StrFormat("<tr class='TR%i' align='right'>", index % 2) + cell(FormatFixed(first, first <= 1000 ? 1 : 0)) +
           cell(FormatFixed(cl, 4)) + cell(FormatFixed(cd, 4)) + cell(FormatFixed(efficiency, 4)) +
           cell(FormatFixed(cm, 4)) + "</tr>\r";
}

std::string BuildTablesType1(const CPolarDocument& doc, const CDocumentRequest& request)
{
    return SeriesTables(doc.PolarSeries, CPolarDocument::kSeries, [&](size_t i) {
        return request.SectionName + " - Re = " + std::to_string(doc.PolarSeries[i].SeriesRe);
    });
}

std::string BuildTablesType2(const CPolarDocument& doc, const CDocumentRequest& request)
{
    return SeriesTables(doc.PolarSeries, 5, [&](size_t i) {
        return request.SeriesNames[i] + " - Re = " + std::to_string(doc.PolarSeries[i].SeriesRe);
    });
}

std::string BuildTablesType4(const CPolarDocument& doc)
{
    return SeriesTables(doc.PolarSeries, CPolarDocument::kType4Series,
                        [&](size_t i) { return doc.SeriesLabels[i]; });
}

// Here the angle is fixed for a table and the first column holds Re, the reverse of the other
// builders. It walks its own record type, so it does its own checking and escaping instead of
// going through SeriesTables.
std::string BuildTablesType3(const CPolarDocument& doc, const CDocumentRequest& request)
{
    std::string out;
    for (const AlphaSeriesRecord& a : doc.AlphaSeries) {
        if (!a.Checked)
            continue;
        out += FormatTableHeader(HtmlEscape(request.SectionName + " - Alfa = " + FormatFixed(a.Alpha, 1)), "Re");
        int j = 0;
        for (const PolarRow& r : a.Rows)
            out += FormatTableRow(j++, r.First, r.Cl, r.Cd, r.Cm);
        out += "</table><br><br>";
    }
    return out;
}

std::string BuildPolarTables(const CPolarDocument& doc, const CDocumentRequest& request)
{
    // Request kinds and builder numbers do not run in parallel: kind 5 uses Type3 and kind 7 uses
    // Type4.
    switch (request.Kind) {
    case 3: return BuildTablesType1(doc, request);
    case 4: return BuildTablesType2(doc, request);
    case 5: return BuildTablesType3(doc, request);
    case 7: return BuildTablesType4(doc);
    default: return {};
    }
}

bool WritePolarTablesPage(const std::filesystem::path& folder, const std::string& windowTitle,
                          const CPolarDocument& doc, const CDocumentRequest& request)
{
    CTemplateFile page(folder / "Polari.thtm", folder / "Polari.htm");
    // The title is plain text and is escaped here. The tables are finished markup whose titles the
    // builders have escaped, so escaping them again would show the tags as text.
    page.SetString("Titolo", HtmlEscape(windowTitle));
    page.SetString("Tabelle", BuildPolarTables(doc, request));
    return page.Write();
}

CpFileLists CpFileListsFor(int kind)
{
    // Where two lists are given, as for kind 2, all cases of list 1 are written before those of
    // list 2. Kinds 1 and 4 share list 0 and are the ones with headers.
    switch (kind) {
    case 1: case 4: return {{0}, true};
    case 2: case 3: case 5: case 6: return {{1, 2}, false};
    case 7: return {{6}, false};
    case 8: return {{9}, false};
    case 9: return {{4}, false};
    case 10: return {{3}, false};
    case 11: return {{7}, false};
    case 12: return {{5}, false};
    case 13: return {{8}, false};
    default: return {};
    }
}

void AppendCpFiles(std::FILE* out, const CDocumentRequest& request, int list, bool header)
{
    if (list < 0 || list >= CDocumentRequest::kCpQuantities)
        return;
    const int cases = request.ClampedCpCaseCount();
    // The conditions text starts with " - " before its first condition; a shorter text is
    // taken as it is.
    const std::string conditions =
        request.ConditionsText.size() > 3 ? request.ConditionsText.substr(3) : std::string();
    for (int i = 0; i < cases; ++i) {
        const size_t u = static_cast<size_t>(i);
        if (header) {
            std::string block = request.SectionName + "\n" + FormatString(kMsgCpTitle, request.CpAlpha[u]) + "\n" +
                                StrFormat("Re = %i", request.Reynolds) + "\n" + conditions + "\n\n";
            std::fputs(block.c_str(), out);
        }
        std::ifstream in(request.CpFiles[static_cast<size_t>(list)][u]);
        if (!in)
            continue;
        std::string line;
        while (std::getline(in, line)) {
            // Result files with CR LF line ends are brought to plain line feeds, and a last line
            // without an end gets one.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            std::fputs(line.c_str(), out);
            std::fputc('\n', out);
        }
        std::fputs(("\n" + std::string(65, '*') + "\n\n").c_str(), out);
    }
}

bool WriteCpData(const std::filesystem::path& folder, const CDocumentRequest& request, int cpGraphKind)
{
    const std::filesystem::path target = folder / "Data.txt";
    std::FILE* out = std::fopen(target.c_str(), "w");
    if (!out) {
        ReportError(kMsgOperationFailed, target.string().c_str());
        return false;
    }
    const CpFileLists lists = CpFileListsFor(cpGraphKind);
    for (int list : lists.lists)
        AppendCpFiles(out, request, list, lists.header);
    // Output is buffered, so a full disk may show up only when the file is closed; the close
    // result therefore decides success.
    const bool ok = std::fclose(out) == 0;
    if (!ok)
        ReportError(kMsgOperationFailed, target.string().c_str());
    return ok;
}

}  // namespace velmora

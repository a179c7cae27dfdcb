// The data of a polar window as an HTML page of tables (Polari.htm, from the template
// Polari.thtm in the program folder), and the result files of a Cp window joined into one text
// file (Data.txt). Both lie in the program folder and are overwritten at every use.
//
// Every text that comes from the archive or the settings (section names, titles, captions) is
// escaped for HTML, so a name holding '<' or '&' shows as typed and cannot change the page.
#pragma once

#include "document/document_request.h"
#include "document/polar_documents.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace velmora {

std::string HtmlEscape(const std::string& text);

// The opening of one table: its title and the column heads (texts as given, already escaped).
std::string FormatTableHeader(const std::string& title, const std::string& firstColumn);
// One row: alternating classes TR0 / TR1; the first column with one decimal up to 1000 and none
// above; Cl/Cd 0 where |Cd| is not above 0.00001.
std::string FormatTableRow(int index, double first, double cl, double cd, double cm);

// The tables of the checked series of each kind, in series order.
std::string BuildTablesType1(const CPolarDocument& doc, const CDocumentRequest& request);
std::string BuildTablesType2(const CPolarDocument& doc, const CDocumentRequest& request);
std::string BuildTablesType3(const CPolarDocument& doc, const CDocumentRequest& request);
std::string BuildTablesType4(const CPolarDocument& doc);
// The builder of the request's kind; empty for a kind that is no polar window.
std::string BuildPolarTables(const CPolarDocument& doc, const CDocumentRequest& request);

// Writes `folder`/Polari.htm from `folder`/Polari.thtm with the window's title and tables; false
// when the template could not be read or the page not written (reported by the template).
bool WritePolarTablesPage(const std::filesystem::path& folder, const std::string& windowTitle,
                          const CPolarDocument& doc, const CDocumentRequest& request);

// The result-file lists (indices into CpFiles, 0-based) joined for a Cp page, and whether each
// case gets a header; an empty list for a page kind outside 1 to 13.
struct CpFileLists {
    std::vector<int> lists;
    bool header = false;
};
CpFileLists CpFileListsFor(int cpGraphKind);
// Appends the files of the request's cases from list `list` to `out`; files that cannot be read
// are passed over.
void AppendCpFiles(std::FILE* out, const CDocumentRequest& request, int list, bool header);
// Writes `folder`/Data.txt for the Cp page kind; false (reported) when it cannot be created.
bool WriteCpData(const std::filesystem::path& folder, const CDocumentRequest& request, int cpGraphKind);

}  // namespace velmora

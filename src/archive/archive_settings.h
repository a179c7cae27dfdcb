// The settings the archive windows share.
//
// Section "ArchivioVelmora" (the archive dialog and the section picker): "Filtro" the last name
// filter text, "TipoUltimoFiltraggioApplicato" which filter was applied last (1 the name filter,
// 2 the advanced filter), "Normalizza" the normalise-on-import switch (archive dialog only),
// "Ordine" the sort order (0 by name, 1 by insertion).
//
// Section "FiltraggioAvanzato": the advanced filter's criteria ("%.4lf" for the reals), shared
// by every owner of an advanced filter, so the criteria confirmed in one are those the next one
// starts with.
#pragma once

#include "shared/section/dial_filtraggio_avanzato.h"

#include <string>
#include <vector>

class CDatabase;

namespace velmora {

constexpr int kNameFilter = 1;
constexpr int kAdvancedFilter = 2;

struct CArchivioSettings {
    std::string filterText;
    int lastFilterKind = kNameFilter;
    int normalise = 1;
    int sortOrder = 0;

    static CArchivioSettings Load();
    // What the name filter writes: "Filtro", "TipoUltimoFiltraggioApplicato" (1) and "Ordine".
    bool SaveNameFilter() const;
    // What the advanced filter writes: "TipoUltimoFiltraggioApplicato" (2) and "Ordine".
    bool SaveAdvancedFilter() const;
    bool SaveNormalise() const;
};

// One entry of the advanced filter's library list: its text and the library code it stands for
// (-1 the user's sections, 0 the base library; "all" carries 0 and is told by its position).
struct LibraryChoiceEntry {
    std::string text;
    int code = 0;
};

// The three fixed entries, then one per imported library (code above 0, in code order). A failed
// query of the libraries leaves the three fixed entries.
std::vector<LibraryChoiceEntry> LibraryChoiceEntries(CDatabase* database);

// Gives the record the library code of its choice; a choice beyond the list names no library
// (code 0: every section).
void ResolveLibraryCode(CDialFiltraggioAvanzato& filter, const std::vector<LibraryChoiceEntry>& entries);

// Reads the eleven criteria (defaults of a new installation for missing keys) and resolves the
// library choice on `database`'s library list.
void LoadFiltraggioAvanzato(CDialFiltraggioAvanzato& filter, CDatabase* database);
bool SaveFiltraggioAvanzato(const CDialFiltraggioAvanzato& filter);
// "Togli filtraggio": no name, "begins with", every library, no range; tolerances 1.
void ClearFiltraggioAvanzato(CDialFiltraggioAvanzato& filter);

// How a range centre shows in its edit: "%.2lf" when the range is in use (above -1), else empty.
std::string CentreText(double centre);
// A centre edit's text: its leading number, -1 (range off) when empty.
double CentreFromText(const std::string& text);
// A tolerance edit's text: its leading number (0 when empty).
double ToleranceFromText(const std::string& text);
std::string ToleranceText(double tolerance);

}  // namespace velmora

// The archive dialog's menu bar and the rules that enable its items.
//
// The menu reads as the archive always read: seven popups ("&Gestione", "&Importa", "&Esporta",
// "E&labora" with its XFoil sub-menu at position 1, "&Polari", "Centine-dime", "&Assistente").
// An item is enabled when the selection allows it and its command is part of the program; the
// commands whose windows are not part of the program yet are routed and stay disabled, so they
// never look as if they had done something.
#pragma once

#include <string>
#include <vector>

class CProfilo;

namespace velmora {

// A command (id > 0), a separator (id 0, no children) or a popup (id 0, a title and children).
struct ArchiveMenuEntry {
    int id = 0;
    std::string label;
    std::vector<ArchiveMenuEntry> children;
};

const std::vector<ArchiveMenuEntry>& ArchiveMenu();
// The label of a command of the menu ("" for an unknown id).
std::string ArchiveCommandLabel(int id);
// Every command id of the menu, in menu order.
std::vector<int> ArchiveCommandIds();

constexpr int kXFoilSubmenuPosition = 1;  // inside "E&labora"
constexpr int kElaboraPosition = 3;

// Whether the program carries the command's work.
bool IsArchiveCommandAvailable(int id);

// What the selected section says about the menu: the normalise and interpolate flags.
struct SelectionFlags {
    bool notNormalised = false;
    bool interpolate = false;
};
// The flags of a loaded section: not normalised when one of the six end values (first and last
// x of each surface, mean nose and tail heights) is off its target by more than 0.01;
// interpolate when neither surface has 130 points or more. Both false unless both surfaces
// have more than 2 points.
SelectionFlags SectionFlags(const CProfilo& section);

// The selection's rule for one command, with n rows selected (availability aside): true when the
// selection does not disable it.
bool SelectionAllows(int id, int n, const SelectionFlags& flags);
// The XFoil sub-menu: with one row selected.
bool XFoilSubmenuEnabled(int n);
// What the menu shows: available and allowed.
bool IsArchiveCommandEnabled(int id, int n, const SelectionFlags& flags);

// The dialog's buttons: similar sections with one row; the rib print needs the print window,
// which is not part of the program yet.
bool SimilarButtonEnabled(int n);
bool RibPrintButtonEnabled(int n);

}  // namespace velmora

namespace velmora {

// "Ripristina tutti i consigli": the assistant on, every silenced tip back, and the question
// before a stalled XFoil is ended asked again. False when a setting could not be written.
bool RestoreAllTips();

}  // namespace velmora

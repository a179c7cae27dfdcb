/*
 * Defines the archive's menu tree and decides which of its commands can be used at a given moment.
 * The tree is built once, and recursive walks over it find an entry by id or gather the ids.
 * Enabling joins two checks: the id must be in a fixed list of commands, and the number of
 * selected rows or the flags computed from a section must permit it. Only the number links a menu
 * entry to the lists, so a changed id has to be changed in each place. Restoring the tips, at the
 * end, works apart from the menu.
 */
#include "archive/archive_commands.h"

#include "shared/section/profilo.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

ArchiveMenuEntry Item(int id, const char* label)
{
    return {id, label, {}};
}

// A popup carries id 0, so it cannot be enabled through the id checks; the nested XFoil popup has
// XFoilSubmenuEnabled for that.
ArchiveMenuEntry Popup(const char* title, std::vector<ArchiveMenuEntry> children)
{
    return {0, title, std::move(children)};
}

ArchiveMenuEntry Separator()
{
    return {};
}

// The items that need exactly one selected row.
constexpr int kSingleSelection[] = {32896, 32970, 32973, 32897, 32898, 32899, 32905, 32904, 32903,
                                    33031, 32906, 32907, 33060, 32909, 32912};
// Of those, what stays enabled with several rows: delete and the four file exports.
constexpr int kMultiSelection[] = {32898, 32905, 32904, 32903, 33031};
// The commands this program carries out.
constexpr int kAvailable[] = {32797, 32928, 32894, 32896, 32897, 32898, 32899, 32913, 32917, 32900, 32901, 32902,
                              33030, 32924, 32903, 32904, 32905, 33031, 32906,
                              32908, 32969, 32974, 33057, 33058, 33059,
                              32918, 32919, 32920, 32921, 32922, 32923, 32925, 32926, 32927, 32931,
                              32895, 32907, 33060, 33051, 33052, 33053, 33054, 32911, 32986, 32912};

// The array comes in by reference so that its length is deduced, and a list can grow without a
// count to keep in step.
template <size_t N>
bool In(const int (&set)[N], int id)
{
    return std::find(std::begin(set), std::end(set), id) != std::end(set);
}

// Walks depth first and appends, so the ids come out in menu order: 32894, 32895, 32896 and so on.
void Collect(const std::vector<ArchiveMenuEntry>& entries, std::vector<int>& ids)
{
    for (const ArchiveMenuEntry& e : entries) {
        // Popups are left out here, but their children are still visited below.
        if (e.id > 0)
            ids.push_back(e.id);
        Collect(e.children, ids);
    }
}

// Expects a positive id, since popups carry 0. The pointer leads into the tree passed in and is
// good only as long as that tree lives; null means no entry has the id.
const ArchiveMenuEntry* Find(const std::vector<ArchiveMenuEntry>& entries, int id)
{
    for (const ArchiveMenuEntry& e : entries) {
        if (e.id == id)
            return &e;
        if (const ArchiveMenuEntry* found = Find(e.children, id))
            return found;
    }
    return nullptr;
}

}  // namespace

// Built on the first call and kept until the program ends, which is why references and pointers
// into it can be handed out.
const std::vector<ArchiveMenuEntry>& ArchiveMenu()
{
    static const std::vector<ArchiveMenuEntry> menu = {
        Popup("&Gestione",
              {Item(32894, "Nuovo profilo..."), Item(32895, "&Genera nuovo profilo NACA..."), Separator(),
               Item(32896, "&Modifica profilo selezionato"),
               Item(32970, "Modifica graficamente il profilo selezionato"),
               Item(32973, "Modifica graficamente forma e camber del profilo selezionato"),
               Item(32897, "&Duplica profilo selezionato"), Item(32898, "&Cancella profilo selezionato"), Separator(),
               Item(32899, "&Anteprima profilo selezionato"), Item(32913, "C&onfronta velmora....")}),
        Popup("&Importa",
              {Item(32900, "Importa profilo da file .&PRO"), Item(32901, "Importa profilo da file .&DAT"),
               Item(32902, "Importa profilo da file .&COR"), Item(33030, "Importa profilo da file .&KOO"),
               Item(32911, "Importa profilo da file raster (.BMP/.GIF/.TIF etc)"), Separator(),
               Item(32924, "Applica normalizzazione alle coordinate durante l'importazione")}),
        Popup("&Esporta",
              {Item(32903, "Esporta il profilo selezionato su file .&PRO"),
               Item(32904, "Esporta il profilo selezionato su file .&DAT"),
               Item(32905, "Esporta il profilo selezionato su file .&COR"),
               Item(33031, "Esporta il profilo selezionato su file .&KOO"),
               Item(32906, "Esporta il profilo selezionato su file .&TXT")}),
        Popup("E&labora",
              {Item(32917, "Normalizza le coordinate per il profilo selezionato"),
               Popup("Elaborazioni tramite XFoil del profilo selezionato",
                     {Item(32918, "Interpola il profilo"),
                      Popup("Addolcisci la superficie",
                            {Item(32919, "Effetto leggero..."), Item(32920, "Effetto medio..."),
                             Item(32921, "Effetto forte..."), Item(32922, "Effetto molto forte...")}),
                      Item(32925, "Aggiungi flappatura"), Item(32926, "Modifica il raggio di curvatura del naso"),
                      Item(32927, "Modifica lo spessore del bordo d'uscita"),
                      Item(32931, "Modifica spessore e curvatura"), Separator(),
                      Item(32923, "Tramite file .XFC definito dall'utente (avanzato)"), Separator(),
                      Item(33051, "MDES - Complex mapping design routine"),
                      Item(33052, "QDES - Mixed-Inverse Design Routine"),
                      Item(33053, "GDES - Geometry Design Routine"), Item(33054, "PPAR - Show/change paneling")}),
               Item(32907, "&Elabora il profilo selezionato"), Separator(),
               Item(32908, "&Genera nuovo profilo come mix di due velmora"),
               Item(32969, "Genera &nuovo profilo usando sopra e sotto di differenti velmora"),
               Item(32974, "Genera un nuovo profilo usando forma esterna e linea di camber di differenti velmora"),
               Separator(),
               Item(33057, "Genera nuovo profilo come mix di due velmora usando percentuali di mix differenti "
                           "avanti e dietro"),
               Item(33058, "Genera &nuovo profilo usando sopra e sotto mix di differenti velmora"),
               Item(33059, "Genera un nuovo profilo usando un mix di forma esterna e linea di camber di "
                           "differenti velmora"),
               Separator(), Item(33060, "Controlla-diminuisci la rugosita del profilo selezionato")}),
        Popup("&Polari",
              {Item(32909, "&Generazione diretta polare del profilo selezionato (tipo 1)"), Separator(),
               Item(32910, "Generazione Polari: singolo profilo a diversi  Re (tipo 1)"),
               Item(32914, "Generazione Polari: diversi Velmora allo stesso Re (tipo 2)"),
               Item(32915, "Generazione Polari: singolo profilo a diversi alpha (tipo 3)"),
               Item(32967, "Generazione Polari: criterio libero - avanzato (tipo 4)"), Separator(),
               Item(32986, "Generazione distribuzione pressione Cp sul profilo"), Separator(),
               Item(32797, "Impostazione XFoil")}),
        Popup("Centine-dime", {Item(32912, "Prepara stampa centina o dima per il profilo selezionato")}),
        Popup("&Assistente", {Item(32928, "Ripristina tutti i consigli")}),
    };
    return menu;
}

// The label comes back as the menu holds it, with its "&" mark and dots; an unknown id gives an
// empty string.
std::string ArchiveCommandLabel(int id)
{
    const ArchiveMenuEntry* e = Find(ArchiveMenu(), id);
    return e ? e->label : std::string();
}

std::vector<int> ArchiveCommandIds()
{
    std::vector<int> ids;
    Collect(ArchiveMenu(), ids);
    return ids;
}

// Takes no account of the selection. An entry of the menu that is absent from the list, such as
// 32910, stays disabled whatever is selected.
bool IsArchiveCommandAvailable(int id)
{
    return In(kAvailable, id);
}

// Measures the end points of both surfaces against a chord running from x = 0 to x = 100 with its
// ends at y = 0.
SelectionFlags SectionFlags(const CProfilo& s)
{
    SelectionFlags f;
    const int nu = s.m_upper.GetSize();
    const int nl = s.m_lower.GetSize();
    // With two points or fewer on either surface the flags keep their defaults; this also guards
    // the GetAt(0) and last-point reads below.
    if (nu <= 2 || nl <= 2)
        return f;
    const auto& u = s.m_upper;
    const auto& l = s.m_lower;
    // Each pair is a measured value and its target. For y the mean of the two surfaces counts, so
    // an open trailing edge with y = 0.3 and -0.3 still meets the target 0.
    const double values[][2] = {
        {u.GetAt(0)->x, 0.0},
        {u.GetAt(nu - 1)->x, 100.0},
        {(u.GetAt(0)->y + l.GetAt(0)->y) / 2.0, 0.0},
        {l.GetAt(0)->x, 0.0},
        {l.GetAt(nl - 1)->x, 100.0},
        {(u.GetAt(nu - 1)->y + l.GetAt(nl - 1)->y) / 2.0, 0.0},
    };
    // One value off by more than 0.01 is enough: a last x of 100.02 sets the flag, 100.005 does
    // not.
    for (const auto& v : values)
        if (std::fabs(v[0] - v[1]) > 0.01)
            f.notNormalised = true;
    // Both surfaces must be below 130 points: 129 and 129 qualify, 130 and 80 do not.
    f.interpolate = nu < 130 && nl < 130;
    return f;
}

// Here n is the number of selected rows. The two commands tested first depend on the flags alone,
// so the caller must pass flags that belong to the current selection.
bool SelectionAllows(int id, int n, const SelectionFlags& flags)
{
    if (id == 32917)
        return flags.notNormalised;
    if (id == 32918)
        return flags.interpolate;
    // Commands outside the single-row list pass with any count, even 0; those of the XFoil popup
    // rely on the popup's own check.
    if (!In(kSingleSelection, id))
        return true;
    if (n == 1)
        return true;
    // Reached with n = 0 or n above 1. With three rows 32898 passes and 32896 does not; with none,
    // both are refused.
    return n > 1 && In(kMultiSelection, id);
}

bool XFoilSubmenuEnabled(int n)
{
    return n == 1;
}

bool IsArchiveCommandEnabled(int id, int n, const SelectionFlags& flags)
{
    return IsArchiveCommandAvailable(id) && SelectionAllows(id, n, flags);
}

bool SimilarButtonEnabled(int n)
{
    return n == 1;
}

// Ignores the row count, unlike the menu entry 32912, which needs exactly one row.
bool RibPrintButtonEnabled(int)
{
    return IsArchiveCommandAvailable(32912);
}

}  // namespace velmora

#include "shared/settings/assistente_tips.h"
#include "xfoil/xfoil_settings.h"

namespace velmora {

// The result tells only whether the XFoil settings were saved; the tips have been enabled and
// reset by then, and a false does not undo that.
bool RestoreAllTips()
{
    CAssistenteTips::SetEnabled(true);
    CAssistenteTips::ResetTips();
    CDialImpostazioniXFoil xfoil;
    // Loading comes first so that the save writes the stored settings back with just the one field
    // changed.
    xfoil.LoadSettings();
    xfoil.ChiediConfermaPerKill = 1;
    return xfoil.SaveSettings();
}

}  // namespace velmora

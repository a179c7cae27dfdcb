/*
 * Distributes the ribs blended between a root and a tip section over printable windows, and keeps
 * the settings that drive this. Windows merges the dialog's values into the caller's section data
 * and passes them to LayOutInterpolatedRibs, which sizes each rib, fills rows and sheets through a
 * running cursor and has SpreadRows space out each finished sheet. Check holds the limits on
 * chords and rib count and is meant to be asked before Windows, which does not call it.
 */
#include "cnc/interpolated_ribs.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr int kSheetSlots = 40;
constexpr double kGap = 4.0;     // between ribs of a row
constexpr double kRowGap = 5.0;  // between rows
constexpr double kMargin = 1.0;  // left and right of a row

// The sheet being filled, and the cursor on it.
struct SheetCursor {
    // x is the right edge of the last rib placed; x equal to kMargin means that the row is still
    // empty.
    double x = kMargin, top = 0, rowHeight = 0;
    int row = 0;
    std::vector<CRibSlot> slots;
};

}  // namespace

// Chord of rib i of n, counted from the root. The elliptic form also meets both ends: with root
// 250 and tip 200, halfway gives 250 * sqrt(1 - 0.25 * 0.36) = 238.5, where the straight blend
// gives 225. With n of 1 or less the result is the root's chord.
double InterpolatedChord(double root, double tip, int elliptic, int i, int n)
{
    const double t = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
    if (!elliptic)
        return t * tip + (1.0 - t) * root;
    // Also keeps the division by root below from meeting zero.
    if (root <= 0.0)
        return 0.0;
    const double q = tip / root;
    return root * std::sqrt(std::max(0.0, 1.0 - t * t * (1.0 - q * q)));
}

// Shares out the free width at the right of each row. The slots of a row must be adjacent, as the
// layout leaves them.
void SpreadRows(std::vector<CRibSlot>& slots, double sheetWidth)
{
    size_t s = 0;
    while (s < slots.size()) {
        size_t e = s;
        while (e + 1 < slots.size() && slots[e + 1].row == slots[s].row)
            ++e;
        const double m = static_cast<double>(e - s + 1);
        // Measured before the loop, which moves the slots it is read from.
        const double room = sheetWidth - (slots[e].x + slots[e].chord);
        for (size_t j = s; j <= e; ++j)
            slots[j].x += static_cast<double>(j - s + 1) * room / (2.0 * m);
        s = e + 1;
    }
}

std::vector<CRibLayoutWindow> LayOutInterpolatedRibs(const CRibLayoutInput& in)
{
    std::vector<CRibLayoutWindow> windows;
    const int n = in.ribs;
    // Also guards the divisions by n - 1 below.
    if (n < 2)
        return windows;
    const double W = in.paperWidth, H = in.paperHeight;
    const double y0 = in.showText ? 14.0 : 4.0;
    const double cr = in.rootChord, ct = in.tipChord;
    SheetCursor cur;
    cur.top = y0;
    // Closes the sheet, if it holds anything. The cursor's position is left alone, so the caller
    // must reset it before placing more ribs.
    auto issue = [&] {
        if (cur.slots.empty())
            return;
        CRibLayoutWindow w;
        w.kind = 10;
        w.slots = std::move(cur.slots);
        SpreadRows(w.slots, W);
        windows.push_back(std::move(w));
        // A moved-from vector has no specified content, so it is emptied explicitly.
        cur.slots.clear();
    };
    // The larger end first.
    const bool tipFirst = ct > cr;
    for (int step = 0; step < n; ++step) {
        // i stays the rib's number from the root, whichever end is laid out first.
        const int i = tipFirst ? n - 1 - step : step;
        const double t = static_cast<double>(i) / (n - 1);
        const double c = InterpolatedChord(cr, ct, in.elliptic, i, n);
        double k = 1.0;
        if (!in.elliptic) {
            // The rib's absolute thickness is the straight blend of the two ends'.
            const double den = c * (t * in.tipThickness + (1.0 - t) * in.rootThickness);
            // Blending percentages alone would miss the straight line. Root 200 at 10% and tip 100
            // at 20% are both 20 mm thick; halfway, 15% of 150 would be 22.5, so k = 2000 / 2250 =
            // 0.889 brings it back to 20.
            if (den != 0.0)
                k = (cr * in.rootThickness * (1.0 - t) + ct * in.tipThickness * t) / den;
        }
        double h = (t * in.tipThickness + (1.0 - t) * in.rootThickness) * k * c / 100.0;
        const double m = (t * in.tipCamber + (1.0 - t) * in.rootCamber) * k * c / 100.0;
        // A tab of this type takes the place of the lower half: thickness 20, camber 4 and tab
        // height 15 need 10 + 4 + 15 = 29.
        if (in.tabsDrawn && in.tabType == 0)
            h = h / 2.0 + m + in.tabHeight;
        const double a = k * (t * in.tipIncidence + (1.0 - t) * in.rootIncidence);
        if (c > W - 2.0 * kMargin) {
            // Too wide for any sheet: a window of its own, and a new sheet after it.
            issue();
            CRibLayoutWindow w;
            w.kind = 2;
            w.rib = i;
            windows.push_back(std::move(w));
            cur = SheetCursor{};
            cur.top = y0;
            continue;
        }
        if (cur.x > kMargin)
            cur.x += kGap;
        cur.x += c;
        if (cur.x + kMargin > W) {
            ++cur.row;
            cur.x = c + kMargin;
            // Uses the height of the row just finished, so it must run before rowHeight takes the
            // new rib's.
            cur.top += cur.rowHeight + kRowGap;
            cur.rowHeight = h;
        } else {
            cur.rowHeight = std::max(cur.rowHeight, h);
        }
        // The rib that would pass the lower limit or the slot count opens the next sheet, as its
        // row 0.
        if (cur.rowHeight + cur.top + 10.0 > H || static_cast<int>(cur.slots.size()) >= kSheetSlots) {
            issue();
            cur.x = c + kMargin;
            cur.top = y0;
            cur.row = 0;
        }
        cur.slots.push_back({i, cur.row, c, h, cur.x - c, h / 2.0 + m + cur.top, a});
    }
    // The last sheet is closed by no further rib, so it is issued here.
    issue();
    return windows;
}

// Loads the rib, hole and tab groups in one batch. The keys of kSection are not among them; they
// are read by LoadSettings.
CDialPreparaStampaInterpolata::CDialPreparaStampaInterpolata(const CDialUnitaMisura& unit, const CIniFile& settings)
    : centina(unit)
{
    CIniFile::Batch batch(settings);
    centina.Load(settings);
    centina.ExtraSpars().LoadRows(settings);
    holes.Load(settings);
    tabs.LoadSettings(settings);
}

void CDialPreparaStampaInterpolata::LoadSettings(const CIniFile& ini)
{
    CIniFile::Batch batch(ini);
    Copertura = ini.GetInt(kSection, "Copertura", 1);
    EstProfilo = ini.GetInt(kSection, "EstProfilo", 1);
    Interpolazione = ini.GetInt(kSection, "Interpolazione", 1);
    LineaCorda = ini.GetInt(kSection, "LineaCorda", 1);
    TipoPianta = ini.GetInt(kSection, "TipoPianta", 0);
    MostraTesto = ini.GetInt(kSection, "MostraTesto", 1);
    PiuCentine = ini.GetInt(kSection, "PiuCentine", 1);
    ProfiloAttacco = ini.GetString(kSection, "ProfiloAttacco", "");
    ProfiloEstremita = ini.GetString(kSection, "ProfiloEstremita", "");
    CordaAttacco = ini.GetDouble(kSection, "CordaAttacco", 250.0);
    CordaEstremita = ini.GetDouble(kSection, "CordaEstremita", 200.0);
    SpessoreCoperturaSup = ini.GetDouble(kSection, "SpessoreCoperturaSup", 1.5);
    SpessoreCoperturaInf = ini.GetDouble(kSection, "SpessoreCoperturaInf", 1.5);
    SpessoreLinea = ini.GetDouble(kSection, "SpessoreLinea", 0.2);
    NumeroCentine = ini.GetInt(kSection, "NumeroCentine", 10);
}

bool CDialPreparaStampaInterpolata::SaveSettings(CIniFile& ini) const
{
    CIniFile::Batch batch(ini);
    ini.WriteInt(kSection, "Copertura", Copertura);
    ini.WriteInt(kSection, "EstProfilo", EstProfilo);
    ini.WriteInt(kSection, "Interpolazione", Interpolazione);
    ini.WriteInt(kSection, "LineaCorda", LineaCorda);
    ini.WriteInt(kSection, "TipoPianta", TipoPianta);
    ini.WriteInt(kSection, "MostraTesto", MostraTesto);
    ini.WriteInt(kSection, "PiuCentine", PiuCentine);
    // The names and the commit decide the result. If a name cannot be written, Commit is not
    // called.
    const bool names = ini.WriteString(kSection, "ProfiloAttacco", ProfiloAttacco) &&
                       ini.WriteString(kSection, "ProfiloEstremita", ProfiloEstremita);
    ini.WriteDouble(kSection, "CordaAttacco", CordaAttacco);
    ini.WriteDouble(kSection, "CordaEstremita", CordaEstremita);
    ini.WriteDouble(kSection, "SpessoreCoperturaSup", SpessoreCoperturaSup);
    ini.WriteDouble(kSection, "SpessoreCoperturaInf", SpessoreCoperturaInf);
    ini.WriteDouble(kSection, "SpessoreLinea", SpessoreLinea);
    ini.WriteInt(kSection, "NumeroCentine", NumeroCentine);
    return names && batch.Commit();
}

// The first failing test gives the refusal, so the order sets which one the user meets.
CDialPreparaStampaInterpolata::Refusal CDialPreparaStampaInterpolata::Check() const
{
    if (CordaAttacco < 0.01)
        return {62472, 1039};
    // A tip chord of 0 is accepted for plan type 1, which instead needs a tip smaller than the
    // root.
    if (CordaEstremita < 0.01 && TipoPianta == 0)
        return {62472, 1007};
    if (TipoPianta == 1 && CordaEstremita >= CordaAttacco)
        return {62647, 0};
    if (NumeroCentine < 2)
        return {62485, 1040};
    if (NumeroCentine > kMaxRibs)
        return {62998, 1040};
    return {};
}

std::vector<CRibLayoutWindow> CDialPreparaStampaInterpolata::Windows(const CRibLayoutInput& sections) const
{
    if (!PiuCentine) {
        // A negative count would turn into a huge size_t, hence the lower bound of 0.
        std::vector<CRibLayoutWindow> windows(static_cast<size_t>(std::max(NumeroCentine, 0)));
        for (size_t i = 0; i < windows.size(); ++i)
            windows[i].kind = 2, windows[i].rib = static_cast<int>(i);
        return windows;
    }
    // Paper size, thickness and camber stay as the caller gave them; the chords, count, text, tab
    // and incidence values are replaced by the dialog's.
    CRibLayoutInput in = sections;
    in.rootChord = CordaAttacco, in.tipChord = CordaEstremita, in.elliptic = TipoPianta;
    in.ribs = NumeroCentine, in.showText = MostraTesto;
    in.tabsDrawn = tabs.TabDisegna, in.tabType = tabs.TabTipo, in.tabHeight = tabs.TabH;
    in.rootIncidence = tabs.TabAlfa1, in.tipIncidence = tabs.TabAlfa2;
    return LayOutInterpolatedRibs(in);
}

// Stops at the first group that fails, so the groups before it may already be written when this
// returns false.
bool CDialPreparaStampaInterpolata::SaveGroups(CIniFile& ini) const
{
    return ini.WriteInt("Header", "TipoFile", kFileKind) && SaveSettings(ini) && centina.Save(ini) &&
           holes.Save(ini) && tabs.SaveSettings(ini);
}

void CDialPreparaStampaInterpolata::LoadGroups(const CIniFile& ini)
{
    LoadSettings(ini);
    centina.Load(ini);
    holes.Load(ini);
    tabs.LoadSettings(ini);
}

}  // namespace velmora

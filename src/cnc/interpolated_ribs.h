// The ribs of a half wing blended from a root to a tip section: the holder of the interpolated-
// ribs values (with the rib add-ons, lightening holes and building tabs it carries, but no
// template), its ".pt2" files, the checks of a confirmation, and the layout of the ribs on sheets
// of the printer's paper.
#pragma once

#include "cnc/rib_print.h"

#include <string>
#include <vector>

namespace velmora {

// One rib placed on a sheet (lengths mm from the sheet's left edge and top).
struct CRibSlot {
    int rib = 0;
    int row = 0;
    double chord = 0, height = 0, x = 0, y = 0, incidence = 0;
};

// One window the layout opens: a rib of its own (kind 2) or a sheet of ribs (kind 10).
struct CRibLayoutWindow {
    int kind = 10;
    int rib = -1;  // kind 2: the rib's index
    std::vector<CRibSlot> slots;
};

// What the layout needs of the two sections and the tabs.
struct CRibLayoutInput {
    double rootChord = 250, tipChord = 200;
    int elliptic = 0;
    int ribs = 10;
    int showText = 1;
    double rootThickness = 0, tipThickness = 0, rootCamber = 0, tipCamber = 0;  // percent of chord
    int tabsDrawn = 0, tabType = 0;
    double tabHeight = 0, rootIncidence = 0, tipIncidence = 0;
    double paperWidth = 278, paperHeight = 203;
};

// The chord of rib i of n: straight between root and tip, or on the ellipse through both.
double InterpolatedChord(double root, double tip, int elliptic, int i, int n);
// Lays the ribs out row by row on sheets of at most 40 ribs (see the layout rules in the code).
std::vector<CRibLayoutWindow> LayOutInterpolatedRibs(const CRibLayoutInput& in);
// Moves the ribs of each row right so that the room left at the row's end is spread among them.
void SpreadRows(std::vector<CRibSlot>& slots, double sheetWidth);

class CDialPreparaStampaInterpolata {
public:
    static constexpr const char* kSection = "PreparaStampaInterpolata";
    static constexpr int kFileKind = 2;
    // More ribs than this would each open a window or a sheet slot.
    static constexpr int kMaxRibs = 200;

    int Copertura = 1, EstProfilo = 1, Interpolazione = 1, LineaCorda = 1, TipoPianta = 0, MostraTesto = 1;
    int PiuCentine = 1;
    std::string ProfiloAttacco, ProfiloEstremita;
    double CordaAttacco = 250, CordaEstremita = 200;
    double SpessoreCoperturaSup = 1.5, SpessoreCoperturaInf = 1.5, SpessoreLinea = 0.2;
    int NumeroCentine = 10;
    std::filesystem::path CurrentFile = "Interp.pt2";

    CDialCompAggCentina centina;
    CDialAlleggerimenti holes;
    CDialLinguette tabs;

    CDialPreparaStampaInterpolata(const CDialUnitaMisura& unit, const CIniFile& settings);

    template <class R> void CopyHoldersToRecord(R& r) const
    {
        centina.CopyToRecord(r);
        centina.ExtraSpars().GridToRecord(r);
        holes.CopyToRecord(r);
        tabs.CopyToOwner(r);
    }

    void LoadSettings(const CIniFile& ini);
    bool SaveSettings(CIniFile& ini) const;

    // The checks of a confirmation in their order: the message of the first that fails and the
    // control that takes the focus (0 for none); message 0 when all pass.
    struct Refusal {
        int message = 0;
        int focus = 0;
    };
    Refusal Check() const;

    // The request's values common to every window of the run (template switch off).
    template <class R> void FillRequest(R& r) const
    {
        r.RootName = ProfiloAttacco, r.RootChord = CordaAttacco;
        r.TipName = ProfiloEstremita, r.TipChord = CordaEstremita;
        r.EllipticPlanform = TipoPianta, r.RibCount = NumeroCentine;
        r.UseSheeting = Copertura, r.DrawSurface = EstProfilo;
        r.UpperSheeting = SpessoreCoperturaSup, r.LowerSheeting = SpessoreCoperturaInf, r.LineWidth = SpessoreLinea;
        r.DrawChordLine = LineaCorda, r.SmoothCoordinates = Interpolazione, r.ShowInfo = MostraTesto;
        r.DrawTemplate = 0;
    }
    // One window of the layout into the request.
    template <class R> static void FillWindow(const CRibLayoutWindow& w, R& r)
    {
        r.Kind = w.kind;
        r.RibIndex = w.kind == 2 ? w.rib : -1;
        r.SheetRibCount = static_cast<int>(w.slots.size());
        for (size_t j = 0; j < w.slots.size() && j < r.SlotRib.size(); ++j) {
            const CRibSlot& s = w.slots[j];
            r.SlotRib[j] = s.rib, r.SlotRow[j] = s.row, r.SlotChord[j] = s.chord, r.SlotHeight[j] = s.height;
            r.SlotX[j] = s.x, r.SlotY[j] = s.y, r.SlotIncidence[j] = s.incidence;
        }
    }
    // The windows of the run: n single ribs, or the sheets of the layout.
    std::vector<CRibLayoutWindow> Windows(const CRibLayoutInput& sections) const;

    bool SaveGroups(CIniFile& ini) const;
    void LoadGroups(const CIniFile& ini);
};

}  // namespace velmora

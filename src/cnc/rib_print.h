// The print preparation of ribs drawn from sections of the archive: one rib with its template
// (rib settings files ".pt1"), or the ribs of a half wing blended from a root to a tip section
// (".pt2"). Each holder keeps its own printing values and the add-on holders it carries, loads
// them from and saves them to the program's settings file or its rib file, and fills the
// document request (any type with the request's fields) for the windows it opens.
//
// A rib file is an INI-format file: section "Header" (TipoFile 1 or 2; a .pt1 also Profilo, the
// section name), the holder's own section, then "CompAggCentina" (with the extra-spar rows),
// "CompAggDima" (.pt1 only), "Alleggerimenti" and "Tab". It is written whole: a new file next to
// the target, renamed over it once complete, so a failed save never leaves half a file.
#pragma once

#include "cnc/dial_alleggerimenti.h"
#include "cnc/dial_comp_agg_centina.h"
#include "cnc/dial_comp_agg_dima.h"
#include "panels/dial_linguette.h"
#include "shared/settings/ini_file.h"

#include <filesystem>
#include <functional>
#include <string>

namespace velmora {

class CDialUnitaMisura;

// Writes an INI-format file whole: `fill` writes its values into a fresh file beside `path`,
// which then replaces `path`. False (and `path` untouched) when any step failed.
bool WriteIniFileWhole(const std::filesystem::path& path, const std::function<bool(CIniFile&)>& fill);

// The kind a rib file says it is ([Header] TipoFile, 0 when missing or no file).
int RibFileKind(const std::filesystem::path& path);

// Every group of a print holder into a rib file, written whole; the extra spars as the record
// holds them.
template <class H, class R> bool SaveRibFile(const H& holder, const std::filesystem::path& path, const R& r)
{
    return WriteIniFileWhole(path, [&](CIniFile& ini) {
        return holder.SaveGroups(ini) && CDialUlterioriLongheroni::SaveRecordRows(r, ini);
    });
}

// Every group from a rib file (the caller has checked its kind), each copied into the record at
// once. Missing keys take their defaults.
template <class H, class R> void LoadRibFile(H& holder, const std::filesystem::path& path, R& r)
{
    const CIniFile ini(path);
    CIniFile::Batch batch(ini);
    holder.LoadGroups(ini);
    holder.CopyHoldersToRecord(r);
    holder.centina.ExtraSpars().LoadRows(ini);
    holder.centina.ExtraSpars().GridToRecord(r);
}

class CDialPreparaStampa {
public:
    static constexpr const char* kSection = "PreparaStampa";
    static constexpr int kFileKind = 1;

    int Copertura = 1, EstProfilo = 1, Interpolazione = 1, LineaCorda = 1, MostraTesto = 1;
    double Corda = 200, SpessoreCopertura = 1.5, SpessoreCopertura2 = 1.5, SpessoreLinea = 0.2;
    std::string SectionName;
    std::filesystem::path CurrentFile = "Rib.pt1";

    CDialCompAggCentina centina;
    CDialCompAggDima dima;
    CDialAlleggerimenti holes;
    CDialLinguette tabs;

    // The four holders and the extra spars take their last values from the program's settings file.
    CDialPreparaStampa(std::string sectionName, const CDialUnitaMisura& unit, const CIniFile& settings);

    // The four holders (with the extra spars) into the record, as they stand.
    template <class R> void CopyHoldersToRecord(R& r) const
    {
        centina.CopyToRecord(r);
        centina.ExtraSpars().GridToRecord(r);
        dima.CopyToRecord(r);
        holes.CopyToRecord(r);
        tabs.CopyToOwner(r);
    }

    void LoadSettings(const CIniFile& ini);
    bool SaveSettings(CIniFile& ini) const;

    // [Header] Profilo of a rib file.
    static std::string RibFileSection(const std::filesystem::path& path);

    // The request of the rib window: kind 1, the section, the chord and the printing values.
    template <class R> void FillRequest(R& r) const
    {
        r.Kind = 1;
        r.SectionName = SectionName;
        r.SlotChord[0] = Corda;
        r.UseSheeting = Copertura, r.DrawSurface = EstProfilo;
        r.UpperSheeting = SpessoreCopertura, r.LowerSheeting = SpessoreCopertura2, r.LineWidth = SpessoreLinea;
        r.DrawChordLine = LineaCorda, r.SmoothCoordinates = Interpolazione, r.ShowInfo = MostraTesto;
    }
    // The chord a window can be drawn with.
    bool ChordValid() const { return Corda >= 0.01; }

    // Header and every group but the extra spars, into or from an open rib file.
    bool SaveGroups(CIniFile& ini) const;
    void LoadGroups(const CIniFile& ini);
};

}  // namespace velmora

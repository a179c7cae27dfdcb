// One extra spar of a wing panel or rib, as the spar pages of the panel wizards edit it.
//
// Lengths are millimetres, angles degrees. Width, height, x and y position and angle hold the
// root value in [0] and the tip value in [1]; element [2] and the computed positions are working
// values of the panel code: they are neither stored nor copied (a copy constructed from another
// spar has the values of a new record there; an assignment leaves the target's own).
//
// Stored in an INI-format file (a .pan panel file or another data file) as one section
// "Spar#<i>"; a missing key reads as the default given beside each field. The same keys are read
// and written through a CIniFile (in one batch) or on a CIniText held in memory.
#pragma once

#include <string>

namespace velmora {

class CIniFile;
class CIniText;

class CSpar {
public:
    CSpar();
    CSpar(const CSpar& other);
    CSpar& operator=(const CSpar& other);
    virtual ~CSpar() = default;

    // Section "Spar#<index>" with the defaults below.
    void Read(const CIniFile& file, int index);
    void Read(const CIniText& text, int index);
    // Section "Spar#<index>": the name as text, integers, reals with four decimals. Every value
    // is written even when one could not be; false then.
    bool Write(CIniFile& file, int index) const;
    bool Write(CIniText& text, int index) const;

    static std::string SectionName(int index);

    std::string m_strNome;              // "Nome"; default the section name; optional in the wizard
    int m_nTipoSezione = 0;             // "TipoSezione": index of the cross-section shape
    int m_nApplicaRastremazione = 0;    // "ApplicaRastremazione": 1 = from root to tip dimensions
    int m_nApplicaFormaEllittica = 0;   // "ApplicaFormaEllittica": 1 = keep the elliptic form
    int m_nTipoLunghezza = 0;           // "TipoLunghezza": 0 whole panel; 1 from rib .. to rib
    int m_nLunghezzaDaCentina = 1;      // "LunghezzaDaCentina": first rib of the range
    int m_nLunghezzaACentina = 10;      // "LunghezzaACentina": last rib of the range
    int m_nTipoPosY = 0;                // "TipoPosY": 0 manual y; 1 rib upper edge; 2 lower edge
    double m_dWidth[3];                 // "Width0", "Width1": 5.0
    double m_dHeight[3];                // "Height0", "Height1": 5.0
    double m_dPosX[3];                  // "PosX0", "PosX1": 30.0 (along the chord)
    int m_nPosXPerc = 1;                // "PosXPerc": 1 = x in percent of the rib's chord
    double m_dPosY[3];                  // "PosY0", "PosY1": 0
    int m_nPosYPerc = 0;                // "PosYPerc": 1 = y in percent of the local thickness,
                                        // from the lower surface
    double m_dAngolo[3];                // "Angolo0", "Angolo1": 0 (degrees)
    int m_nTipoEntrataFiloCaldo = 0;    // "TipoEntrataFiloCaldo": 0 hot wire from above, 1 below
    double m_dPosXCalc[3];              // x at up to three stations, set by the panel code
    double m_dPosYCalc[3];              // y at up to three stations, set by the panel code

private:
    void CopyStoredFrom(const CSpar& other);
};

}  // namespace velmora

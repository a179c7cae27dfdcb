// Wing panels filled as the wizard pages would fill them, with a value off its default in every
// section, for tests and benchmarks of the panel files. Header only: the users link the panels.
#pragma once

#include "panels/pannello.h"

#include <string>

namespace velmora::test {

// Appends n parts (keys 0 .. n-1) to a sheet and places them on `pages` pages of A4, in key
// order, the same number on each page; parts beyond `placed` stay on no page.
inline void BuildSheetLayout(CPanelSheet& sheet, int n, int pages, int placed)
{
    sheet.Items.RemoveAll();
    sheet.Pages.RemoveAll();
    for (int i = 0; i < n; ++i) {
        CSheetItem* item = sheet.Items.GetAt(sheet.Items.AddNewWithKey(i));
        item->m_dOffsetX = 12.5 + 40.25 * (i % 6);
        item->m_dOffsetY = 20.0 + 3.125 * i;
        item->m_nMirrorX = i % 2;
        item->m_nMirrorY = i % 3 == 0;
    }
    for (int p = 0; p < pages; ++p)
        sheet.Pages.AddPage(297.0, 210.0);
    const int perPage = (placed + pages - 1) / pages;
    for (int i = 0; i < placed; ++i)
        sheet.Pages.GetAt(i / perPage)->m_items.AddShared(sheet.Items.GetAt(i));
}

inline CSavedLayout MadeLayout(int parts)
{
    CSavedLayout layout;
    layout.Impostata = 1;
    layout.DxFormato = 297.0;
    layout.DyFormato = 210.0;
    layout.Corda0 = 300.0;
    layout.Corda1 = 180.0;
    layout.NumParti = parts;
    return layout;
}

inline void AddSpars(CPannelloBase& panel, int count)
{
    for (int i = 0; i < count; ++i) {
        CSpar spar;
        spar.m_strNome = "Longherone " + std::to_string(i + 1);
        spar.m_nTipoSezione = i % 6;
        spar.m_nApplicaRastremazione = 1;
        spar.m_nTipoLunghezza = i % 2;
        spar.m_nLunghezzaDaCentina = 2;
        spar.m_nLunghezzaACentina = 9 + i;
        spar.m_dWidth[0] = 6.0 + i;
        spar.m_dWidth[1] = 4.5;
        spar.m_dHeight[0] = 8.25;
        spar.m_dHeight[1] = 6.125;
        spar.m_dPosX[0] = 25.0 + 10.0 * i;
        spar.m_dPosX[1] = 27.5 + 10.0 * i;
        spar.m_dPosY[0] = 1.5;
        spar.m_dAngolo[1] = 2.0;
        spar.m_nTipoEntrataFiloCaldo = i % 2;
        panel.Spars.Add(spar);
    }
}

inline void AddHoles(CPannelloBase& panel, int count)
{
    for (int i = 0; i < count; ++i) {
        CAlleggerimento hole;
        hole.Nome = "Foro " + std::to_string(i + 1);
        hole.TipoSezione = i % 2;
        hole.SpessBordoPerc = 15.0 + i;
        hole.x1_0 = 60.0 + 30.0 * i;
        hole.x1_1 = 40.0 + 20.0 * i;
        hole.x2_0 = 80.0 + 30.0 * i;
        hole.x2_1 = 55.0 + 20.0 * i;
        hole.PercorsoEllitticoX2 = 1;
        hole.SoloAlcuneCentine = 1;
        hole.DaCentina = 2;
        hole.ACentina = 11;
        panel.Alleggerimenti.AddCopy(hole);
    }
    panel.Alleggerimenti.Automatico = 1;
    panel.Alleggerimenti.ZonaEntrataFiloCaldo = 2;
}

inline void FillCommon(CPannelloBase& p, const std::string& name)
{
    p.m_strNome = name;
    p.Descrizione = "Ala di prova";
    p.Lunghezza = 800.0;
    p.Corda0 = 300.0;
    p.Corda1 = 180.0;
    p.Incidenza0 = 1.5;
    p.Incidenza1 = -0.75;
    p.Freccia = 30.0;
    p.NomeProfilo0 = "NACA 0012";
    p.NomeProfilo1 = "NACA 0010";
    p.Formati[0] = { 0, "A3", -1.0, -1.0 };
    p.Formati[1] = { 1, "", 420.0, 297.0 };
    p.Formati[2] = { 0, "A4", 297.0, 210.0 };
}

// What the ribbed panel below carries besides its ribs: sheeting, leading and trailing edges,
// 3 spars, 2 holes, building tabs.
inline void AddRibbedPanelParts(CPannello& p)
{
    p.ApplicaCoperturaSup = 1;
    p.CoperturaEllitticaInf = 1;
    p.SpessoreCoperturaSup = 1.5;
    p.LarghezzaCoperturaSup[1] = 60.0;
    p.BETipo = 2;
    p.BEWidth[0] = 8.0;
    p.BEXPos[1] = 3.5;
    p.BUTipo = 1;
    p.BUTLarghezza[0] = 25.0;
    p.BULarghezzaCoperturaInf[1] = 33.0;
    AddSpars(p, 3);
    AddHoles(p, 2);
    p.TabTipo = 2;
    p.TabElevazione = 7.5;
    p.TabApplicaDiedro = 1;
    p.TabDiedro = 3.0;
}

// A ribbed panel: 12 ribs evenly spaced, 3 spars, 2 holes, building tabs, a 12-part rib layout
// on 2 pages.
inline void FillRibbedPanel(CPannello& p, const std::string& name = "Ala centinata")
{
    FillCommon(p, name);
    p.Terminale = 40.0;
    p.NumCentine = 12;
    p.TipoSpaziatura = 0;
    p.ComputePlanform();
    p.RibStations.RemoveAll();
    for (int i = 0; i < p.NumCentine; ++i)
        p.RibStations.Add(i * p.LunghezzaST / (p.NumCentine - 1), 0.0, 1);
    p.Interpola[1] = 0;
    p.LineaCorda = 1;
    AddRibbedPanelParts(p);
    BuildSheetLayout(p.Sheets[0], 12, 2, 12);
    p.Layouts[0] = MadeLayout(12);
}

// A foam panel with a value off its default in every section of its templates.
inline void FillFoamPanel(CPannello_Pol& p, const std::string& name = "Nucleo")
{
    FillCommon(p, name);
    p.TipoPianta = 1;
    p.Terminale = 60.0;
    p.ComputePlanform();
    p.ApplicaCoperturaInf = 1;
    p.LarghezzaCoperturaSup = 85.0;
    AddSpars(p, 2);
    AddHoles(p, 1);
    p.DimaTipo = 1;
    p.DimaT = 45.0;
    p.DimaH[1] = 20.0;
    p.DimaD[0] = 5.0;
    p.NumDimeNaso = 8;
    p.RampaLETipo = 1;
    p.RampaLEdxDown[1] = 4.0;
    p.RampaTElen[0] = 18.0;
    p.CorrApplicaTEInf = 1;
    p.CorrTEInf[1] = -1.25;
    p.NumMarcatori = 6;
    p.DiamForiFiss[0] = 3.0;
    p.TagliaLE = 1;
    p.WidthTE[1] = 7.0;
    p.m_InOutLen = 12.0;
    p.ApplicaEntraSparsDoppio = 0;
    p.LenRampaEntraInf = 8.0;
    p.RaggruppaSpars = 1;
    BuildSheetLayout(p.Sheets[1], 8, 1, 7);
    p.Layouts[1] = MadeLayout(8);
}

// A CNC panel with a two-line description, its own kerfs and machine.
inline void FillCncPanel(CPannello_Pol_Cnc& p, const std::string& name = "Nucleo CNC")
{
    FillCommon(p, name);
    p.Descrizione = "Prima riga\r\nSeconda riga";
    p.ComputePlanform();
    p.ModoKerf = 1;
    p.m_Kerf0 = 1.2;
    p.m_Kerf1 = 0.9;
    AddSpars(p, 1);
    AddHoles(p, 2);
    p.DimaD[0] = 15.0;
    p.DimaD[1] = 20.0;
    p.DistanzaCarrelli = 900.0;
    p.MaxXCarrello = 550.0;
    p.MaxYCarrello = 350.0;
    p.AllineaBU = 1;
    p.TagliaTE = 1;
    p.OffsetOverBlock = 14.0;
    BuildSheetLayout(p.Sheets[0], 2, 1, 2);
    p.Layouts[0] = MadeLayout(2);
}

} // namespace velmora::test

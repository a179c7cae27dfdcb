// The 3D mould of a wing panel: a full positive copy of the panel, or a half mould (a block whose
// top carries one surface of the panel), with its twist and dihedral, as a triangle mesh that is
// shown by Quarnel or written as a binary STL file.
//
// The record holds its own copies of the panel's planform values and of its two sections, and the
// mould settings of section "StampoPannello" (lengths in millimetres). The window dialogs
// (cnc/ui/mould_dialogs.h) edit it; everything below runs without a toolkit.
//
// Section coordinates: x chordwise with the root leading edge at x = Corda0 and the trailing edge
// at 0, y up, z along the span (z = t Lunghezza). Mesh coordinates: X along the span, Y chordwise
// (the leading edge on the larger Y), Z the height; a section point (x, y, z) is the mesh vertex
// (z, x, y). The mesh's triangles are wound counter-clockwise seen from outside.
#pragma once

#include "shared/geometry/point3d.h"
#include "shared/geometry/point_array.h"
#include "shared/section/profilo.h"
#include "shared/settings/unita_misura.h"
#include "viewer/scene3d.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

class CDatabase;

namespace velmora {

class CCurveEntity;
class CPannelloBase;
class CPannello;
class CPannello_Pol;
class CPannello_Pol_Cnc;
class CScene3D;
class CStlImporter;
class CStlSolid;

class CDialStampoPannello {
public:
    static constexpr const char* kSection = "StampoPannello";
    static constexpr int kPreviewSections = 50;
    static constexpr int kPreviewAround = 200;

    // The panel computes its planform, then its values are copied; the settings are read.
    explicit CDialStampoPannello(CPannello& panel);
    explicit CDialStampoPannello(CPannello_Pol& panel);
    explicit CDialStampoPannello(CPannello_Pol_Cnc& panel);
    // The settings alone, every planform value at its default (tests set them).
    CDialStampoPannello();

    void LoadSettings();
    // Writes the whole section in its key order; false when the settings file could not be written.
    bool SaveSettings() const;

    // Root then tip from the archive (null: the program's connection), each normalised and
    // repanelled. False after message 62853 naming the first missing one.
    bool LoadSections(CDatabase* database = nullptr);

    // What reading the controls does to the values: borders and root height at least 0, the
    // total height at least the root height and the root height plus the dihedral, the counts
    // within 1..100 and 50..250.
    void LimitValues();
    // The same for the values of the twist and dihedral dialog.
    void LimitTwistDihedral();

    // ---- stations and sections ---------------------------------------------------------------
    // Span fractions as points (t, 0) with pen flag 1, from the working counts.
    void ComputeStations(CPointArray& list) const;
    // The section at span fraction t; either outline stays empty when it cannot be built.
    void ComputeSection(double t, CPoint3DArray& upper, CPoint3DArray& lower);

    double TwistAngle(double t) const;  // radians
    double DihedralHeight(double t) const;
    double DihedralSlope(double t) const;  // radians
    double TiltPivotHeight(const CPoint3DArray& upper, const CPoint3DArray& lower) const;
    void SectionOutline(double t, CPoint3DArray& upper, CPoint3DArray& lower, double chord);
    void InterpolateOutline(double t, CPoint3DArray& upper, CPoint3DArray& lower, double scale, double ratio);
    void InterpolateOutlineAdvanced(double t, CPoint3DArray& upper, CPoint3DArray& lower, double scale, double ratio);
    // The spline divided into (int)(n k) points, then trimmed or padded at index 2 to exactly that.
    void ResampleOutline(CCurveEntity& spline, CPointArray& list, int n) const;
    // Keeps the front tenth, then every second, third and fourth point towards the back, and the
    // last point.
    static void ThinRearPoints(CPoint3DArray& list);
    // Chord of the elliptical planform at span position y, and the chordwise shift of its section
    // at span fraction t.
    double EllipticChord(double y) const;
    double EllipticOffsets(double t) const;
    static double EllipseWidth(double a, double b, double u);
    // The outline point factor: 2.75 with the leading-edge concentration, else 1.
    double PointFactor() const { return ConcentraSuBE ? 2.75 : 1.0; }

    // ---- mesh --------------------------------------------------------------------------------
    // One solid, the full or the half mould, cleaned and moved to the origin, in inches when the
    // unit is. A preview takes at most 50 span intervals and 200 outline points. False when it was
    // stopped or could not be built (the mesh then holds what was added so far).
    bool BuildMouldMesh(CStlImporter& mesh, bool preview);
    bool BuildFullMould(CStlSolid& solid);
    bool BuildHalfMould(CStlSolid& solid);
    void MeshStrip(CStlSolid& solid, const CPoint3DArray& a, const CPoint3DArray& b, int winding, double offset);
    void MeshSectionCap(CStlSolid& solid, double t, int winding);
    void MeshBlockEnd(CStlSolid& solid, double t, int winding);
    // The base of the interval next to an end without a border, laid over that end's corners.
    void MeshOpenEndBase(CStlSolid& solid, const std::vector<CVector3>& end, const std::vector<CVector3>& far,
        const std::vector<CVector3>* farEnd, bool up);

    // ---- planform values (copies of the panel's) ---------------------------------------------
    int TipoPianta = 0;
    double Lunghezza = 1000.0;
    double Corda0 = 300.0;
    double Corda1 = 200.0;
    double Incidenza0 = 0.0;
    double Incidenza1 = 0.0;
    double Freccia = 0.0;
    double LunghezzaST = 1000.0;
    std::string NomeProfilo0;
    std::string NomeProfilo1;
    CProfilo Sections[2];
    CDialUnitaMisura Units;

    // ---- settings "StampoPannello" -----------------------------------------------------------
    int TipoStampo = 0;
    int Parte = 0;
    int Negativo = 0;
    double Estrusione = 0.0;
    double BordoRoot = 10.0;
    double BordoTip = 10.0;
    double BordoBE = 10.0;
    double BordoBU = 10.0;
    double AltezzaRoot = 50.0;
    double AltezzaTotale = 100.0;
    double Diedro = 0.0;
    int TipoDiedro = 0;
    int CurvaturaDiedro = 50;
    double PosPercAsseSwashout = 25.0;
    int TipoSvergolamento = 0;
    int CurvaturaSvergolamento1 = 50;
    int CurvaturaSvergolamento2 = 50;
    int NumSezioni = 50;
    int NumAround = 100;
    int TerminaleEllittico = 0;
    int Inverti = 0;
    int Doppio = 0;
    int InterpolazioneAvanzata = 0;
    int ConcentraSuBE = 0;
    int VersoAlto = 0;
    int ProfiloVerticale = 0;

    // Working counts of the current build.
    int m_ns = 50;
    int m_na = 100;
    // Set by the progress window's STOP button during a build or a scene build.
    int m_stop = 0;

private:
    void CopyPanel(CPannelloBase& panel);
    CVector3 Vertex(const CPoint3D& p, double offset = 0.0) const;
    void ReserveTriangles(CStlSolid& solid, int stations, int surfaces) const;
    const CPoint3DArray& Surface(const CPoint3DArray& upper, const CPoint3DArray& lower) const;
    double SurfaceOffset() const;

    // Block extents of the half mould being built.
    double m_zb = 0.0;
    double m_xmin = 0.0, m_xmax = 0.0, m_ymin = 0.0, m_ymax = 0.0;
    // The base corners of an end without a border, from the leading-edge side to the trailing
    // edge's, as that end's closure put them (0 root, 1 tip).
    std::vector<CVector3> m_endBase[2];
};

// ---- export -------------------------------------------------------------------------------
// The viewer scene of a mesh: one group per solid name, one facet list per solid (colour
// 0x00FFFF00, three points a triangle, y negated), bounds computed. False when stopped (the stop
// flag set through the progress window).
bool BuildViewerScene(const CStlImporter& mesh, CScene3D& scene, int* stop = nullptr);
// The scene record into the block (empty name: Quarnel's per-user "ClipboardQuarnel").
bool WriteSceneToSharedMemory(const CScene3D& scene, const std::string& blockName = {});
// Quarnel from the program folder, not waited for; false when it could not be started.
bool StartViewer();
// Scene, block, viewer. A stopped scene build writes nothing and starts nothing; a block that
// could not be written is reported (62961) and starts nothing. True when the viewer was started.
bool ExportMeshToViewer(const CStlImporter& mesh, int* stop = nullptr, const std::string& blockName = {});

// Whether the mesh's faces are wound so that the right-hand normals point out of the solid it
// encloses (its signed volume is not negative).
bool MeshFacesOutwards(const CStlImporter& mesh);
// The signed volume the triangles enclose (positive when they face outwards).
double MeshSignedVolume(const CStlImporter& mesh);
// Every triangle as a facet of a binary STL file, written whole through a temporary file; the
// normals from the vertex order, the vertex order reversed when the mesh faces inwards, so that
// the file's facets always face outwards. False, reported and the old file kept, when it could
// not be written.
bool WriteMeshStl(const CStlImporter& mesh, const std::filesystem::path& path);

}  // namespace velmora

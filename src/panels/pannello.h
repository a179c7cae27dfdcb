// The wing panel of each kind as a plain model: every value the wizard pages enter, the panel's
// .pan file, its spar and hole lists, the sections from the archive, the planform and section
// geometry computed from them, and the printable sheets.
//
// - CPannello: a panel built from ribs, spars, sheeting and strips.
// - CPannello_Pol: a foam core cut by hand along printed templates.
// - CPannello_Pol_Cnc: a foam core cut on a 4-axis hot-wire machine.
//
// Coordinates are millimetres. Planform: x along the span from the root, y chordwise with the
// root leading edge at 0 and the trailing edge at negative y. Sections and outlines: x along the
// chord from the leading edge, y up. Angles the user enters are degrees, derived ones radians.
// Members named after a .pan key hold that key's value. Slots of three-element arrays: 0 root,
// 1 tip, 2 the current intermediate rib or template.
//
// Whoever needs a panel is handed the object: there is no process-wide current panel.
//
// Failures are reported through the program's reporter and give false; a refused save leaves
// the file on disk exactly as it was.
#pragma once

#include "drawing/model/curve_entity.h"
#include "drawing/model/point_array_list.h"
#include "drawing/model/sheet_page.h"
#include "drawing/model/vgx_curves.h"
#include "panels/alleggerimento.h"
#include "panels/panel_preview.h"
#include "panels/panel_progress.h"
#include "panels/panel_settings.h"
#include "panels/sheet_layout.h"
#include "shared/geometry/point3d.h"
#include "shared/geometry/point_array.h"
#include "shared/section/profilo.h"
#include "shared/settings/spar_array.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

class CPanFields;
class CIniText;

enum class PanelKind { Ribbed, Foam, Cnc };

// One printout's paper: a standard format chosen by name (Tipo 0) or a custom size (Tipo 1);
// a negative width means that no size has been chosen yet.
struct CPrintFormat {
    int Tipo = 1;
    std::string Nome;
    double Dx = -1.0;
    double Dy = -1.0;
};

// A hand-made placement of one sheet kind's parts, valid while the panel still matches the
// paper size, chords and part count it was made for.
struct CSavedLayout {
    int Impostata = 0;
    double DxFormato = -1.0;
    double DyFormato = -1.0;
    double Corda0 = -1.0;
    double Corda1 = -1.0;
    int NumParti = -1;

    // The placement section as read with the file, by part key. It is written back as it was
    // while the sheet has not been rebuilt, so that editing a panel keeps its placements.
    struct Part {
        int page = -1;
        double x = 0.0;
        double y = 0.0;
        int flipX = 0;
        int flipY = 0;
    };
    std::vector<Part> loadedParts;
    bool loaded = false;
};

// The parts of one sheet kind and the pages they are placed on.
struct CPanelSheet {
    CSheetItemList Items;
    CSheetPageList Pages;
};

// A member that a copy of the panel does not copy but starts empty: the drawings, sheets and work
// drawings, which own what they hold. A panel is copied only to build items of its own.
template <class T>
class CEmptyInCopy : public T {
public:
    CEmptyInCopy() = default;
    CEmptyInCopy(const CEmptyInCopy&) : T() { }
    CEmptyInCopy& operator=(const CEmptyInCopy&) = delete;
};

// A list of records the panel owns one by one, copied record by record with the panel.
template <class T>
class CCopiedWithPanel : public T {
public:
    CCopiedWithPanel() = default;
    CCopiedWithPanel(const CCopiedWithPanel& other) : T() { CopyRecords(other, *this); }
    CCopiedWithPanel& operator=(const CCopiedWithPanel&) = delete;

private:
    // A spar's own copy keeps what the file stores; the panel's keeps the current rib's and the
    // computed values too.
    static void CopyRecords(const CSparArray& from, CSparArray& to)
    {
        for (int i = 0; i < from.GetSize(); ++i) {
            const CSpar& a = from[i];
            CSpar& b = to[to.Add(a)];
            for (auto values : { &CSpar::m_dWidth, &CSpar::m_dHeight, &CSpar::m_dPosX, &CSpar::m_dPosY,
                     &CSpar::m_dAngolo, &CSpar::m_dPosXCalc, &CSpar::m_dPosYCalc })
                std::copy(std::begin(a.*values), std::end(a.*values), std::begin(b.*values));
        }
    }
    static void CopyRecords(const CAlleggerimentoArray& from, CAlleggerimentoArray& to) { to.CopyFrom(from); }
};

// A copy of a panel that builds the items of one sheet kind, each as the panel's own builder
// would, on the thread it was handed to.
class CItemBuilder {
public:
    virtual ~CItemBuilder() = default;
    // Item i as the sheet engine builds it (appended, then filled; a failure reported as the
    // engine reports it), taken out of the copy with any other item the builder appended.
    virtual std::vector<std::unique_ptr<CSheetItem>> Build(int i) = 0;
};

class CPannelloBase {
public:
    // The name CopyFrom gives the copy; no panel file may have it.
    static constexpr const char* kReservedName = "_________Reserved";
    // Counts read from a file beyond these refuse the file.
    static constexpr int kMaxRibs = 1000;
    static constexpr int kMaxSpars = 200;
    static constexpr int kMaxHoles = 200;
    static constexpr int kMaxNoseTemplates = 1000;
    static constexpr int kMaxMarkers = 1000;
    static constexpr int kMaxPages = 500;
    static constexpr int kMaxLayoutParts = 5000;

    // The steps of a save, for tests that make one of them fail: those of the atomic writer,
    // then the replacement of the file and the removal of the file of the loaded-as name.
    enum class SaveStep { CreateTemporary, Write, Flush, Rename, RemoveOld };
    using SaveFailureHook = std::function<bool(SaveStep)>;

    CPannelloBase& operator=(const CPannelloBase&) = delete;
    virtual ~CPannelloBase();

    PanelKind Kind() const { return m_kind; }

    // ---- .pan file ---------------------------------------------------------------------------
    // The working folder of the run (PanelsWorkingFolder): by default the settings file's
    // "Panels"/"PathPannelli", else "Panels" in the program folder.
    static std::filesystem::path DefaultPanelsFolder();
    const std::filesystem::path& GetPanelsFolder() const { return m_panelsFolder; }
    void SetPanelsFolder(std::filesystem::path folder) { m_panelsFolder = std::move(folder); }

    // The file of a panel name (empty: the panel's own): the name trimmed and made a valid file
    // name, with ".pan", in the panels folder. Empty when the cleaned name is empty.
    std::filesystem::path GetPanFilePath(const std::string& name = {}) const;

    // Reads the file of the panel's name; a missing file or key gives the missing-key defaults.
    // False (the panel as it was, reported) for a name that cannot be a file, an unreadable file
    // or one whose counts are beyond the limits above.
    bool LoadPan();
    // Writes the panel to the file of its name, whole and at once; then, for a loaded panel
    // saved under another name, removes the file of the loaded-as name. False, with every file
    // as it was, for a refused name, a line break in a one-line text, invalid panel data or a
    // failed write (each reported).
    bool SavePan();
    // Writes one saved layout: into the given file text, or with none into the panel's own file
    // (read, changed and replaced at once).
    virtual bool SaveFirstLayout(CIniText* file) = 0;
    bool SaveNoseLayout(CIniText* file) { return SaveLayout(1, file); }
    bool SaveContourLayout(CIniText* file) { return SaveLayout(2, file); }
    // One placement section: iPagina -1 for every part, then the placement of every part on
    // every page, then NumPagine.
    bool SaveLayoutItems(CIniText& file, const CSheetPageList& pages, const CSheetItemList& items,
        const std::string& section) const;

    // Every value of a new panel; the name stays.
    virtual void SetDefaults();

    // ---- preview stages (preview_stages.cpp) ----
    // What a wizard page does when it becomes active: after a full build (preview build mode -1)
    // it runs the stage before its own and goes to wizard mode (0); then it keeps the drawings as
    // they stand as the base copies its own stage starts from.
    void ActivatePreviewPage(const std::function<void()>& stageBefore);
    // The planform and both section drawings into their base copies.
    void SavePreviewBases();
    // Fills every sheet kind whose size was never chosen (negative DxFormato) from the minimum
    // formats, with the drawings they measure built first: the smallest fitting standard format
    // by name and size, or the minimum size itself in custom mode or when no standard format is
    // large enough. Kinds with a size are left as they are.
    virtual void ResolveAutomaticFormats() = 0;

    // ---- recompute and planform drawing (recompute.cpp) ----
    // The derived geometry the sheets, drawings and cut paths read, brought up to date from the
    // panel's values: false, with nothing further computed, when the planform cannot be made or a
    // section is not in the archive (both reported).
    virtual bool Recompute() = 0;
    // The whole planform into PlanformDrawing, as a full build.
    virtual void BuildPlanformDrawing() = 0;
    // The planform centred on one page of the planform format, handed to the preview; the
    // drawing's offsets are 0 again afterwards. A planform format never chosen is resolved first.
    void ShowPlanformPreview(IPanelPreview& preview);

    void SetSaveFailureHookForTests(SaveFailureHook hook) { m_saveHook = std::move(hook); }

    // ---- planform ----------------------------------------------------------------------------
    // Derives LunghezzaST, alfaTE (elliptic), Corda1 (elliptic), SweepAngle and the tip edges.
    // False, reported and nothing changed, for a planform the geometry cannot hold.
    virtual bool ComputePlanform();
    // y of the leading and trailing edge of the elliptic planform at span position x.
    void EllipticEdgesAtStation(double x, double& yLeading, double& yTrailing) const;
    // The outline into the drawing, or into PlanformDrawing.
    void BuildPlanformOutline(CSheetItem* drawing);

    // ---- sections ----------------------------------------------------------------------------
    // Root, then (when the root loaded) tip. True when both loaded.
    bool LoadSections();
    // Loads, normalises, repanels, scales and resamples one slot into SectionOutline; slot 2 of
    // the ribbed panel scales the section already in Sections[2].
    bool LoadSection(int slot);
    void DrawSectionPreviews(CSheetItem* drawing);
    void DrawSectionPreview(int slot, CSheetItem* drawing);

    // The chord of a slot: Corda0, Corda1 or CurrentChord.
    double SlotChord(int slot) const;

    // ---- spars (spars.cpp) -------------------------------------------------------------------
    // The outline the rib parts are cut from: the trailing-edge outline of a ribbed panel, the
    // sheeted outline of a foam core.
    virtual CPointArray& PartOutline(int slot) = 0;
    // Absolute position of every spar at root and tip, its planform angle and cosine.
    void ComputeSparGeometry();
    void ComputeSparPosition(CSpar& spar, int end);
    // The derived values of spar i (made on demand, never stored in the .pan).
    struct CSparDerived {
        double planformAngle = 0.0; // radians
        double cosine = 1.0;
        double notchTilt[3] = { 0.0, 0.0, 0.0 }; // radians, of the surface notch's first side
    };
    CSparDerived& SparDerived(int i);
    std::vector<CSparDerived> SparDerivedValues;

    // ---- lightening holes (holes.cpp) --------------------------------------------------------
    // Replaces the hole list by one hole per free gap when the list is automatic.
    void ComputeAutomaticHoles();
    // Blocked chord intervals of an end (x start, y end), sorted and merged.
    virtual void ComputeFreeIntervals(int end) = 0;
    void AddAutomaticHole(int rootGap, int tipGap, int& counter, int type, double rim);
    CPointArray FreeIntervals[3];

    // ---- bookkeeping -------------------------------------------------------------------------
    std::string m_strNome; // the panel name
    std::string m_strLoadedAs; // the name it was last read under
    int m_nNewPanel = 1; // 1 after SetDefaults, 0 after LoadPan
    int m_nPreviewMode = 0; // -1: each preview stage rebuilds the stages before it
    int m_nSampleCount = 1000; // points of the resampled section outlines

    // ---- drawings and sheets -----------------------------------------------------------------
    CEmptyInCopy<CSheetItem> PlanformBase;
    CEmptyInCopy<CSheetItem> PlanformDrawing;
    CEmptyInCopy<CSheetItem> RibBase[3];
    CEmptyInCopy<CSheetItem> RibDrawing[3];
    // Ribbed: ribs, nose ribs, cut contours. Foam and CNC: templates (CNC: cutting paths),
    // nose templates, cut contours.
    CEmptyInCopy<CPanelSheet> Sheets[3];

    // ---- sections ----------------------------------------------------------------------------
    CProfilo Sections[3];
    CPointArray SectionOutline[3];

    // ---- records edited by the pages before they join the lists ------------------------------
    CSpar Spar;
    CAlleggerimento Allegg;
    CFormatiStampa FormatiStampa;

    // ---- values of the file ------------------------------------------------------------------
    std::string Descrizione;
    int TipoPianta = 0; // 0 trapezoid, else elliptic
    double Lunghezza = 1000.0;
    double Corda0 = 350.0;
    double Corda1 = 200.0;
    double Incidenza0 = 0.0;
    double Incidenza1 = 0.0;
    double Freccia = 25.0;
    double Terminale = 50.0;
    double LunghezzaST = 0.0;
    double alfaTE = 0.0;
    std::string NomeProfilo0;
    std::string NomeProfilo1;
    std::string NomeProfilo2; // the current section; not stored
    int Interpola[3] = { 1, 1, 1 };
    int LineaCorda = 0;
    CCopiedWithPanel<CSparArray> Spars;
    CCopiedWithPanel<CAlleggerimentoArray> Alleggerimenti;
    // Planform, first sheet kind (ribs or templates), nose parts.
    CPrintFormat Formati[3];
    // First sheet kind, nose parts, cut contours.
    CSavedLayout Layouts[3];

    // ---- derived -----------------------------------------------------------------------------
    double SweepAngle = 0.0;
    double TipLeadingEdgeY = 0.0;
    double TipTrailingEdgeY = 0.0;
    double CurrentChord = 0.0;
    double CurrentIncidence = 0.0; // degrees, of the current rib; set with CurrentChord

    CDialImpostazionePannelli Impostazioni;

    // ---- sheet layout (sheet_layout.cpp) ----
    // One sheet kind as the layout engine sees it: its slot in Sheets and Layouts (0 the first
    // kind, 1 nose parts, 2 cut contours), its paper (mm), how its items are built when its item
    // list is empty, and whether a saved layout still fits it.
    struct CSheetKind {
        int slot = 0;
        double width = 0.0;
        double height = 0.0;
        // Built one at a time: for i = 0 .. count - 1 the engine appends an item (key i) and
        // build(i) fills it; an exception thrown by one item is reported (62944 with i + 1,
        // then 62945) and the next item is built.
        int count = 0;
        std::function<void(int)> build;
        // Or, when set, the whole list at once (the panel's SheetProgress and StopFlag are set
        // for it); the count is then the number of items it made.
        std::function<void()> buildAll;
        // Whether the kind's saved layout may be offered; null: always.
        std::function<bool()> isValid;
        // With build: set when every item depends on the panel's values and its own index
        // alone, a copy of the panel that builds items as build(i) does. The engine may then
        // build them side by side on worker threads, each on a copy of its own, and takes them
        // in order: items, messages and progress as one after the other would give them.
        std::function<std::unique_ptr<CItemBuilder>()> copy;
    };
    // Builds the kind's items when its list is empty, under the progress window, then lays them
    // out: the saved or kept layout when it is valid and the user keeps it (62825), otherwise
    // automatically; records the reference values. False, with no items and no new layout, when
    // the user stopped the build.
    bool ArrangeSheets(const CSheetKind& kind);
    // The layout-set flag of the slot is on, paper and chords are within 1 mm of the reference
    // values and the count is the reference count.
    bool IsLayoutValid(int slot, double width, double height, int count) const;
    // The pages of a saved layout from the section of the panel's .pan file: "NumPagine" pages
    // of the size, each item placed by its "Centina#<key>_" keys; an item whose page is out of
    // range stays on no page.
    void LoadLayoutItems(CSheetPageList& pages, CSheetItemList& items, const std::string& section,
        double width, double height);
    // Rows from the top left of each page, BordoFormato apart and from the edges, filled from
    // the back of the list with the small items a row can still take; the first `count` items
    // (all when negative). An item larger than the page sits alone at the start of its row.
    void ArrangeSheetsAutomatically(
        CSheetPageList& pages, CSheetItemList& items, double width, double height, int count = -1);
    // The positioning dialog on the slot's pages; on Cancel every item goes back to its page and
    // placement. Sets and returns PlacementConfirmed.
    bool EditLayout(int slot, double width, double height);
    static void CopySheetPlacements(const CSheetPageList& pages, std::vector<CSheetPlacement>& placements);
    static void RestoreSheetPlacements(CSheetPageList& pages, const std::vector<CSheetPlacement>& placements,
        CSheetItemList& items, double width, double height);
    // The threads the item builds with a copy use: the processor's cores unless set (0 again
    // for them); for tests and benchmarks.
    static void SetItemBuildThreads(int threads);
    static int ItemBuildThreads();
    // Runs one item's build step; an exception is reported as the failure of item `index`
    // (62944 with index + 1, then 62945) and gives false.
    static bool BuildIsolated(int index, const std::function<void()>& step);
    // The kind's items built on worker threads with copies of the panel (kind.copy), put into
    // `items` in order with the progress and messages of the build one by one; false, with
    // nothing built, where the kind or the count does not take it or no thread could start.
    bool BuildItemsApart(const CSheetKind& kind, CSheetItemList& items, IPanelProgress* progress);
    // Set to 1 by the STOP button of the running build's progress window.
    int StopFlag = 0;
    IPanelProgress* SheetProgress = nullptr;
    // Whether the last positioning edit ended with OK.
    int PlacementConfirmed = 0;

protected:
    // Builds the members; the derived constructor finishes with Construct.
    explicit CPannelloBase(PanelKind kind);
    // Every value, the drawings and sheets empty: for the item builders.
    CPannelloBase(const CPannelloBase&) = default;
    // Defaults, then the file of a non-empty name, then the sample count.
    void Construct(const std::string& name, int sampleCount);

    // The keys of the file in the order of writing.
    virtual void DescribeFile(CPanFields& table) = 0;
    // Counts of the file and their limits, checked before anything is read.
    struct CountLimit {
        const char* section;
        const char* key;
        int minimum;
        int limit;
    };
    virtual void DescribeCounts(std::vector<CountLimit>& counts) const;
    // What must hold before a save; false after reporting why.
    virtual bool CheckBeforeSave() const;
    // The texts that must stay on one line.
    virtual void OneLineTexts(std::vector<const std::string*>& texts) const;
    // After the reads of a load.
    virtual void AfterLoad() { }

    // The keys of saved layout 0-2 and its placement section.
    struct LayoutKeys {
        const char* flag;
        const char* dx;
        const char* dy;
        const char* chord0;
        const char* chord1;
        const char* count;
        const char* section;
    };
    virtual LayoutKeys KeysOfLayout(int index) const = 0;
    bool SaveLayout(int index, CIniText* file);
    bool WriteLayout(int index, CIniText& file) const;

    // Shared parts of the tables.
    void DescribeGen(CPanFields& t, bool withPlanformType);
    void DescribeProf(CPanFields& t, bool withInterpolation, bool withChordLine);
    void DescribeLists(CPanFields& t);
    void DescribeLast(CPanFields& t, const char* firstPrintout);

    // The elliptic planform's checks, shared by the ribbed and foam kinds.
    bool CheckPlanformLength() const;
    bool CheckEllipticTip(double minimumFraction) const;
    void ComputeEllipticOrTrapezoid();
    // Fills Sections[2] from root and tip at span fraction t, scaled by `scale`.
    void InterpolateSectionAt(double t, double scale);
    // The tip surface's y at each of the root surface's x, as YAtX reads it on the tip's
    // resampled copy, kept with the bits of both inputs: every rib of a build asks for the same
    // values, which are given again only while the inputs are bit for bit the same.
    struct CSurfaceYCache {
        std::vector<double> surface; // x, y of the tip's resampled copy
        std::vector<double> x;
        std::vector<double> y;
    };
    const std::vector<double>& TipYAtRootX(CPointArray& tip, const CPointArray& root, CSurfaceYCache& cache);
    CSurfaceYCache m_tipYAtRootX[2]; // upper, lower

    PanelKind m_kind;
    std::filesystem::path m_panelsFolder;
    SaveFailureHook m_saveHook;

    void ReadLayouts(const CIniText& file);
};

class CPannello : public CPannelloBase {
public:
    explicit CPannello(const std::string& name = {});

    // ---- preview stages (preview_stages.cpp) ----
    // The stages in wizard-page order; with the preview build mode -1 each first runs the one
    // before it, so that the last builds every part once. Highlighted: spar or hole index, -1 none.
    void PreviewSheeting();
    void PreviewLeadingEdge();
    void PreviewTrailingEdge();
    void PreviewSpars(int highlighted);
    void PreviewLighteningHoles(int highlighted);
    void PreviewTabs();
    // MinFormat (planform, ribs, nose ribs; width and height, mm) from the drawings' extents
    // and the BordoFormato margin on every side.
    void ComputeMinimumFormats();
    // For every kind whose DxFormato is negative: the name of the smallest fitting format (empty
    // when none fits) and, in custom mode (Tipo 1), the minimum size.
    void UpdateFormatDescriptions();
    void ResolveAutomaticFormats() override;

    // ---- recompute and planform drawing (recompute.cpp) ----
    bool Recompute() override;
    void BuildPlanformDrawing() override;
    // The area of the half-panel planform outline, mm²; 0 when no outline can be built.
    double ComputeWingArea();

    void SetDefaults() override;
    bool ComputePlanform() override;
    bool SaveFirstLayout(CIniText* file) override { return SaveLayout(0, file); }
    bool SaveRibLayout(CIniText* file) { return SaveLayout(0, file); }
    // Outline plus one chord line per rib station.
    void BuildPlanformRibLines(CSheetItem* drawing);
    // Sections[2] for rib i; the caller has set CurrentChord.
    void InterpolateRibSection(int rib);

    int NumCentine = 10;
    int TipoSpaziatura = 0;
    CPointArray RibStations; // x: span station of each rib

    // ---- sheet layout (sheet_layout.cpp) ----
    // Rib sheets and cut contours on the rib format, nose ribs on the nose format.
    bool ArrangeRibSheets();
    bool ArrangeContourSheets();
    bool ArrangeNoseSheets();
    bool IsRibLayoutValid() const;
    bool IsContourLayoutValid() const;
    bool IsNoseLayoutValid() const;
    void EditRibLayout();
    void EditContourLayout();
    void EditNoseLayout();

    // ---- sheeted outlines (sheeting.cpp) -----------------------------------------------------
    void ComputeSheetedOutlines();
    void ComputeSheetedOutline(int slot);
    void DrawPlanformSheeting(CSheetItem* drawing);
    void DrawPlanformSheetingLine(int elliptic, double w0, double w1, CSheetItem& target);
    // The curve d0 behind the root leading edge to d1 behind the tip's, along the elliptic edge.
    void BuildEllipticOffsetCurve(double d0, double d1, CContour& curve) const;
    void DrawSheetedRib(int slot, CSheetItem* drawing);

    // ---- edge strips (edge_strips.cpp) -------------------------------------------------------
    void ComputeLeadingEdgeStripEnd(int slot);
    void ComputeTrailingEdges();
    void ComputeTrailingEdge(int slot);
    void TrailingEdgeNone(int slot);
    void TrailingEdgeTriangular(int slot);
    void TrailingEdgeComposite(int slot);
    void DrawPlanformLeadingEdge(CSheetItem* drawing);
    void DrawRibLeadingEdge(int slot, CSheetItem* drawing);
    void DrawPlanformTrailingEdge(CSheetItem* drawing);
    void DrawPlanformEdgeLine(int elliptic, double d0, double d1, CSheetItem& target);
    void DrawRibTrailingEdge(int slot, CSheetItem* drawing);
    // The strip's seat in rib coordinates (empty without a strip).
    void LeadingEdgeCutPolygon(int slot, CPointArray& shape);
    // Cuts the seat from the closed profiles of `work`; 1 when cut, 0 when nothing was cut.
    int BuildLeadingEdgeCutPolygon(int slot, CVGXCurves& work);

    // ---- spars (spars.cpp) -------------------------------------------------------------------
    CPointArray& PartOutline(int slot) override { return TrailingEdgeOutline[slot]; }
    void DrawPlanformSpars(CSheetItem* drawing);
    void TrimSparToRibRange(const CSpar& spar, CContourPoint& start, CContourPoint& end) const;
    void DrawRibSpars(int slot, int highlighted, int rib, CSheetItem* drawing);
    void DrawRibSpar(int slot, int highlighted, int index, int rib, CSheetItem& target);
    // The seat of spar i as a point list (empty when the spar has no seat in this rib).
    void SparCutPolygon(int slot, int index, int rib, CPointArray& shape);
    int AddSparCutPolygon(int slot, int index, int rib, CVGXCurves& work);
    int AddSparCutPolygons(int slot, int rib, CVGXCurves& work);

    // ---- lightening holes (holes.cpp) --------------------------------------------------------
    void ComputeFreeIntervals(int end) override;
    void CutLighteningHoles(int slot, int highlighted, int rib, CSheetItem* drawing);
    void AdjustHoleForRib(CAlleggerimento& hole, int slot) { (void)hole; (void)slot; }
    // The hole spans (x start, y end) of the current rib, one per hole, set by the rib sheets.
    CPointArray CurrentHoleSpans;

    // ---- building tabs (tabs.cpp) ------------------------------------------------------------
    void ComputeBuildingTabs();
    void ComputeRibTabs(int slot, int rib);
    void DrawRibTabs(int slot, CSheetItem* drawing);
    void DrawRibTabsAt(int slot, CSheetItem* drawing) { DrawRibTabs(slot, drawing); }
    // The rear and (types 2, 4) front tab polygons, front first; empty ones left out.
    void TabPolygons(int slot, std::vector<CPointArray>& polygons);
    int AddTabPolygons(int slot, CVGXCurves& work);

    int ApplicaCoperturaSup = 0;
    int ApplicaCoperturaInf = 0;
    int ApplicaCoperturaATuttaCordaSup = 1;
    int ApplicaCoperturaATuttaCordaInf = 1;
    int CoperturaEllitticaSup = 0;
    int CoperturaEllitticaInf = 0;
    double SpessoreCoperturaSup = 2.0;
    double SpessoreCoperturaInf = 2.0;
    double LarghezzaCoperturaSup[3] = { 100.0, 80.0 };
    double LarghezzaCoperturaInf[3] = { 100.0, 80.0 };

    int BETipo = 0;
    int BEPosizionamentoManuale = 0;
    int BERastremato = 0;
    double BEWidth[3] = { 10.0, 10.0 };
    double BEHeight[3] = { 10.0, 10.0 };
    double BEXPos[3] = { 5.0, 5.0 };
    double BEYPos[3] = { 0.0, 0.0 };
    double BEAngolo[3] = { 0.0, 0.0 };

    int BUTipo = 0;
    double BUTLarghezza[3] = { 40.0, 40.0 };
    double BUTAngolo = 0.0;
    int BUApplicaCoperturaSup = 1;
    int BUApplicaCoperturaInf = 1;
    int BUCoperturaEllitticaSup = 0;
    int BUCoperturaEllitticaInf = 0;
    double BUSpessoreCoperturaSup = 2.0;
    double BUSpessoreCoperturaInf = 2.0;
    double BULarghezzaCoperturaSup[3] = { 40.0, 40.0 };
    double BULarghezzaCoperturaInf[3] = { 40.0, 40.0 };

    int TabTipo = 0;
    double TabElevazione = 5.0;
    double TabWidthAnt = 10.0;
    double TabPosAnt = 5.0;
    double TabWidthPost = 10.0;
    double TabPosPost = 10.0;
    int TabApplicaDiedro = 0;
    double TabDiedro = 0.0;

    // Geometry of the later stages, owned here.
    // Per-end values above have a third slot: the current rib, filled by the rib sheets.
    CPointArray SheetedOutline[3];
    double SheetedLeadingEdgeX[3] = { 0.0, 0.0, 0.0 };
    CPointArray TrailingEdgeOutline[3];
    double LeadingEdgeStripEnd[3] = { 0.0, 0.0, 0.0 };
    double TrailingEdgeUpperX[3] = { 0.0, 0.0, 0.0 };
    double TrailingEdgeLowerX[3] = { 0.0, 0.0, 0.0 };
    double TrailingEdgeFrontX[3] = { 0.0, 0.0, 0.0 };
    CPenPoint LowestPoint[3], HighestPoint[3], TabRearStart[3], TabRearEnd[3], TabFrontStart[3],
        TabFrontEnd[3];
    double TabDihedralOffset = 0.0;
    double TabDihedralSlope = 0.0;
    double MinFormat[3][2] = {};
    CEmptyInCopy<CPointArrayList> ContourOutlines;
    CEmptyInCopy<CVGXCurves> Curves;

    // ---- rib and contour sheets (rib_sheets.cpp) ----
    // triple[2] = (1 - t) * triple[0] + t * triple[1].
    static void InterpolateRootTip(double* triple, double t);
    // The elliptic planform at span station y: the chord, the edges relative to the root
    // leading edge (chordwise negative), and a chordwise value running from vr at the root to vt
    // at the last rib with its distance from mid-chord following the local chord c.
    double EllipticChordAt(double y) const;
    void EllipticEdgeOffsets(double y, double& leading, double& trailing) const;
    double EllipticPathOffset(double y, double vr, double vt, double c) const;
    // Station, chord, incidence, section (slot 2) and every slot-2 value of rib i. Throws
    // std::invalid_argument for a rib the panel cannot build (no such rib, no sections, no
    // usable chord or span): the sheet layout then skips that item.
    void SetUpRib(int i);
    // Fill the last item of the rib (cut-contour) item list with rib i. Both need the panel
    // recomputed; both switch the panel to full builds.
    void BuildRibSheetItems(int i);
    void BuildContourSheetItems(int i);
    // A copy of the panel that builds the items of sheet `slot` with `step` (one of the builders
    // above or below): the items depend on the panel's values and their own rib alone.
    std::unique_ptr<CItemBuilder> CopyForItems(int slot, void (CPannello::*step)(int)) const;

    // ---- nose sheets (nose_sheets.cpp) ----
    // Fills the last item of the nose item list with the nose template of rib i.
    void BuildNoseRibItems(int i);

protected:
    void DescribeFile(CPanFields& t) override;
    void DescribeCounts(std::vector<CountLimit>& counts) const override;
    bool CheckBeforeSave() const override;
    LayoutKeys KeysOfLayout(int index) const override;

private:
    CPannello(const CPannello&) = default;
};

// What the foam kinds share: sheeting in percent of the chord, the foam block and the edge cuts.
class CPannelloSchiuma : public CPannelloBase {
public:
    CPannelloSchiuma(const CPannelloSchiuma&) = delete;
    bool SaveFirstLayout(CIniText* file) override { return SaveLayout(0, file); }
    bool SaveTemplateLayout(CIniText* file) { return SaveLayout(0, file); }

    // ---- preview stages (preview_stages.cpp) ----
    // The outline and plain sections (full build only), then the sheeted sections.
    void PreviewSheeting();
    // As the ribbed panel's, from MinFormat (planform, templates or cut paths, nose templates).
    void UpdateFormatDescriptions();
    double MinFormat[3][2] = {};

    // Sections[2] for template i of NumDimeNaso; the caller has set CurrentChord.
    void InterpolateSection(int index);

    int ApplicaCoperturaSup = 0;
    int ApplicaCoperturaInf = 0;
    int ApplicaCoperturaATuttaCordaSup = 1;
    int ApplicaCoperturaATuttaCordaInf = 1;
    double SpessoreCoperturaSup = 2.0;
    double SpessoreCoperturaInf = 2.0;
    double LarghezzaCoperturaSup = 100.0; // percent of the chord
    double LarghezzaCoperturaInf = 100.0;

    int DimaTipo = 0;
    double DimaT = 50.0;
    double DimaH[2] = { 25.0, 25.0 };
    double DimaD[2] = { 0.0, 0.0 };
    int NumDimeNaso = 10;

    int TagliaLE = 0;
    double WidthLE[2] = { 10.0, 10.0 };
    int TagliaTE = 0;
    double WidthTE[2] = { 10.0, 10.0 };
    double m_InOutLen = 10.0;

    double MaxThicknessX[2] = { 0.0, 0.0 };
    CPointArray SheetedOutline[3];
    double SheetedLeadingEdgeX[3] = { 0.0, 0.0, 0.0 };
    CPointArray RotatedOutline[2];

    // ---- sheeted cores (sheeting.cpp) --------------------------------------------------------
    void ComputeSheetedOutlines();
    void ComputeSheetedOutline(int slot);
    // Only restores the base copy: a foam planform shows no sheeting lines.
    void DrawPlanformSheeting(CSheetItem* drawing);
    void DrawSheetedSection(int slot, CSheetItem* drawing);

    // ---- foam block and edge cuts (template_outlines.cpp) -------------------------------------
    // The block of end e as the item's first contour, a copy of the prototype; only for a panel
    // at least 10 times as long as the two template distances, unless forced.
    void DrawTemplateBlock(CSheetItem& item, const CContour& prototype, int e, int force);
    // Removes the red contours, then draws the leading- and trailing-edge cut lines that are on
    // across the first contour's height.
    void DrawEdgeCutLines(CSheetItem& item, const CContour& prototype, int e);

    // ---- spars and holes ---------------------------------------------------------------------
    CPointArray& PartOutline(int slot) override { return SheetedOutline[slot]; }
    void DrawPlanformSpars(CSheetItem* drawing);
    void ComputeFreeIntervals(int end) override;

protected:
    using CPannelloBase::CPannelloBase;
    void DescribeCop(CPanFields& t);
    void DescribeDima(CPanFields& t);
    void DescribeDima4(CPanFields& t);
    void DescribeCounts(std::vector<CountLimit>& counts) const override;
    LayoutKeys KeysOfLayout(int index) const override;
};

class CPannello_Pol : public CPannelloSchiuma {
public:
    explicit CPannello_Pol(const std::string& name = {});

    // ---- preview stages (preview_stages.cpp) ----
    void PreviewSpars(int highlighted);
    // The holes on the plain section outlines of root and tip.
    void PreviewLighteningHoles(int highlighted);
    // The template sheet measures the four template previews, with room for the entry ramps.
    void ComputeMinimumFormats();
    void ResolveAutomaticFormats() override;

    // ---- recompute and planform drawing (recompute.cpp) ----
    bool Recompute() override;
    void BuildPlanformDrawing() override;

    void SetDefaults() override;
    bool ComputePlanform() override;

    int RampaLETipo = 0;
    double RampaLEdxUp[2] = { 5.0, 5.0 };
    double RampaLEdxDown[2] = { 5.0, 5.0 };
    double RampaLElen[2] = { 20.0, 20.0 };
    int RampaTETipo = 0;
    double RampaTElen[2] = { 20.0, 20.0 };

    int CorrApplicaLESup = 0;
    int CorrApplicaTESup = 0;
    int CorrApplicaLEInf = 0;
    int CorrApplicaTEInf = 0;
    double CorrLESup[2] = { 0.0, 0.0 };
    double CorrTESup[2] = { 0.0, 0.0 };
    double CorrLEInf[2] = { 0.0, 0.0 };
    double CorrTEInf[2] = { 0.0, 0.0 };

    int ApplicaMarcatori = 1;
    int NumMarcatori = 10;
    int ApplicaNome = 1;
    int ApplicaForiFiss[2] = { 1, 1 };
    double DiamForiFiss[2] = { 4.0, 4.0 };
    double XForiFiss[2] = { 10.0, 10.0 };
    double YForiFiss[2] = { 10.0, 10.0 };

    void DrawSectionSpars(int slot, int highlighted, CSheetItem* drawing);
    void DrawSectionSpar(int slot, int highlighted, int index, CSheetItem& target);

    int ApplicaEntraAllegg = 1;
    int ApplicaEntraSpars = 1;
    int ApplicaEntraSparsDoppio = 1;
    double LenRampaEntraSup = 10.0;
    double LenRampaEntraInf = 10.0;
    int RaggruppaAlleggSpars = 0;
    int RaggruppaSpars = 0;

    // ---- sheet layout (sheet_layout.cpp) ----
    // Templates and cut contours on the template format, nose templates on the nose format.
    bool ArrangeNoseSheets();
    bool IsTemplateLayoutValid() const;
    bool IsContourLayoutValid() const;
    void EditNoseLayout();

    // ---- template lines (foam_templates.cpp) -------------------------------------------------
    // Both ends' template lines, then the allowance for the wire diameter d and the melted foam
    // k0, k1 (root, tip); progress steps 1-4 of ProgressTotal go to Progress when there is one.
    void BuildTemplates(double d, double k0, double k1);
    void BuildTemplateLines(int end, int other);
    // Moves a line running towards increasing x up by a positive distance, keeping it a function
    // of x.
    void OffsetTemplateLine(CPointArray& line, double distance, int isUpper);
    // The chord in the template plane against the end's chord; 1 when it cannot be told.
    double TemplateScaleFactor(int end) const;

    // The lightening holes measured on `section` into the item (by default the end's section
    // preview, reset from its base first unless rebuilding); with toTemplatePlane set, on the
    // chord and hole positions DimaD beyond the end.
    void CutTemplateHoles(int end, int selected, CPointArray& section, CSheetItem* item, int toTemplatePlane);

    // ---- template outlines (template_outlines.cpp) --------------------------------------------
    // Items of TemplatePreview and TemplateBase: upper root, upper tip, lower root, lower tip.
    static int TemplateItemIndex(int end, bool upper) { return (upper ? 0 : 2) + end; }
    void PreviewTemplates();
    // Null items: the end's preview items.
    void PreviewOneTemplate(int e, CSheetItem* upperItem, CSheetItem* lowerItem);
    void AddTemplateRamps(int e, CContour& outline, int isUpper);
    void PreviewTemplateMarkers();
    void AddTemplateMarks(int e, CSheetItem* upperItem, CSheetItem* lowerItem);
    void AddFixingHolesUpper(int e, CSheetItem& item);
    void AddFixingHolesLower(int e, CSheetItem& item);
    // The two templates beside the planform; null: the planform drawing.
    void DrawPlanformTemplates(CSheetItem* item);

    // ---- hole and spar templates (hole_spar_templates.cpp) -----------------------------------
    // Templates the wire is led along to cut the holes and spar slots, one end each; an item
    // passed again (grouped templates) gets the further outlines on its frame. Spar templates:
    // key 1 the spars entered from above, key 0 those from below.
    void HoleTemplate(int e, CSheetItem& item);
    void HoleTemplateUpperSheet(int e, CSheetItem& item);
    void HoleTemplateLowerSheet(int e, CSheetItem& item);
    void SparTemplate(int e, CSheetItem& item, int key);
    void SparTemplateUpperSheet(int e, CSheetItem& item, int key);
    void SparTemplateLowerSheet(int e, CSheetItem& item, int key);
    // The slot of spar `index` in e's template plane; nothing appended when it cannot be built.
    void BuildSparTemplateOutline(int e, int index, CContour& slot);
    void AddSparEntryCut(int e, int index, double top, double bottom, const CContour& slot, CSheetItem& item);
    void EntryRampMarks(CSheetItem& item, double x1, double x2, double y);

    // ---- tip corrections (elliptic_corrections.cpp) -------------------------------------------
    // The enabled corrections of the elliptical tip on the last contour of each item (null: the
    // tip's upper and lower template previews): the points in a band round the tip's leading or
    // trailing edge give way to a spline bridge.
    void ApplyEllipticCorrections(CSheetItem* upperItem, CSheetItem* lowerItem);
    // Bridges the contour between points k - 1 and k with 49 spline points through k - 2 .. k + 1;
    // nothing near either end or when those four points are not distinct.
    void SplineBridge(CContour& contour, int k);

    // ---- template and contour sheets (foam_sheets.cpp) ----
    // The items of the template sheets into `items` (emptied first), keyed by their index: the
    // section templates of root and tip, then the spar templates, then the hole templates, after
    // a full recompute and the template lines with the hot wire's diameter and kerfs. Sets
    // ProgressTotal and advances Progress. False, with no items, when the panel cannot be
    // recomputed (reported).
    bool BuildTemplateSheetItems(CSheetItemList& items);
    // The steps of BuildTemplateSheetItems: 4 (2 with one template per end), plus 2 for hole
    // templates, 4 when the holes have a template per sheet.
    long long TemplateBuildSteps() const;
    // The template items made ready for cutting the templates themselves: every template contour
    // led by its cutter path when the cutter correction is on, the contours to be cut broken into
    // dashes when perforation is on. An item that cannot be converted is reported (62944 with its
    // number, then 62945) and left without drawing; the others are converted.
    void ConvertContourItems(CSheetItemList& items);
    // One item: throws std::exception when its contours cannot be converted.
    void ConvertContourItem(CSheetItem& item) const;
    // Both kinds on the template format, laid out as every sheet kind is; the contour sheets
    // build the template items anew and convert them. False when the user stopped the build.
    bool ArrangeTemplateSheets();
    bool ArrangeContourSheets();
    void EditTemplateLayout();
    void EditContourLayout();

    // ---- nose sheets (nose_sheets.cpp) ----
    // Corda0 * cos(asin(y / Lunghezza)).
    double EllipticChordAt(double y) const;
    // Fills the last item of the nose item list with nose template a of NumDimeNaso.
    void BuildNoseTemplateItems(int a);

    CSheetItem TemplatePreview[4];
    CSheetItem TemplateBase[4];
    // The height the leading-edge ramp leaves at the front of each template, [end][upper].
    double TemplateRampHeight[2][2] = {};

    IPanelProgress* Progress = nullptr;
    long long ProgressTotal = 4;
    // Per end, each from the leading edge to the trailing edge.
    CPointArray TemplateUpper[2];
    CPointArray TemplateLower[2];
    // The whole section outline in the template plane.
    CPointArray TemplateSection[2];
    double TemplateAngle[2] = { 0.0, 0.0 }; // radians
    // The first and the last point of the upper template line of each end.
    CPenPoint TemplateLeadingEnd[2];
    CPenPoint TemplateTrailingEnd[2];

protected:
    void DescribeFile(CPanFields& t) override;
    void DescribeCounts(std::vector<CountLimit>& counts) const override;

private:
    void BuildEllipticTipTemplate();
    enum class TemplateRows { Both, Upper, Lower };
    enum class LabelAt { BelowChord, BelowTop, AboveBottom };
    // The frame of a hole or spar template when the item has none yet, with its ramp ticks and
    // fixing holes, then the name label. False when the item already had its frame.
    bool AddTemplateFrame(int e, CSheetItem& item, double bottom, double top, TemplateRows rows);
    void SetTemplateLabel(int e, CSheetItem& item, LabelAt at);
    // The ramp lengths above (s) and below (i) for the spar templates of the key.
    void SparRamps(int key, double& s, double& i) const;
    // s and i set for the sides any spar is entered from.
    void SparsOfSide(double& s, double& i) const;
    // The holes moved to e's template plane, one outline each (empty when it did not fit).
    void TemplateHoleOutlines(int e, CSheetItem& into);
    // The slot of spar i moved to the template plane with the kerf allowance; false when none.
    bool TemplateSlot(int e, int index, double kerfOffset, CContour& slot);
    void SparSlots(int e, CSheetItem& item, int key, int sheet);
};

class CPannello_Pol_Cnc : public CPannelloSchiuma {
public:
    explicit CPannello_Pol_Cnc(const std::string& name = {});

    // ---- preview stages (preview_stages.cpp) ----
    // Spar seats with kerf 0.
    void PreviewSpars(int highlighted);
    // The holes with their hot-wire entry paths, kerf 0.
    void PreviewLighteningHoles(int highlighted);
    // The cut-path sheet is as large as this panel's cut path: its extents (least and greatest x
    // and y over both carriages), without margin; zero extents when there is no path yet.
    void ComputeMinimumFormats(const CViewExtents& pathExtents);
    // Without a path only the planform format can be resolved.
    void ResolveAutomaticFormats() override { ResolveAutomaticFormats(CViewExtents()); }
    void ResolveAutomaticFormats(const CViewExtents& pathExtents);

    // ---- recompute and planform drawing (recompute.cpp) ----
    // Also the alignment turn, from the core extents just computed.
    bool Recompute() override;
    void BuildPlanformDrawing() override;

    void SetDefaults() override;
    bool ComputePlanform() override;
    // Every stored value of the source, in memory; this panel is then named kReservedName and
    // counts as loaded. Nothing the file does not hold (geometry, sheets, warnings) is copied.
    void CopyFrom(const CPannello_Pol_Cnc& source);
    // The machine alignment turn: atan2(c0' - c1' - Freccia, Lunghezza) when AllineaBU is set.
    void UpdateAlignAngle();
    // The kerf of the root (0) or tip (1): the hot-wire settings' with ModoKerf 0, else the
    // panel's own.
    double GetKerf(int end) const;
    void DrawSectionSpars(int slot, int highlighted, CSheetItem* drawing);
    // The seat of spar i reduced by the kerf; 0 (nothing drawn) when the kerf leaves no seat.
    int CutSparSlots(int slot, int highlighted, int index, CSheetItem& target, double kerf);
    // ---- section holes (cnc_holes.cpp) --------------------------------------------------------
    // One closed outline per hole of the list in the end's section (millimetres, trailing edge
    // over the upper side and back), into the item (null: the end's section preview, reset from
    // its base first unless rebuilding); toDrivePlanes moves the hole positions DimaD beyond the
    // end; the outlines that follow the section keep kerf / 2 more from it.
    void BuildSectionHoles(int end, int selected, const CPointArray& section, CSheetItem* item, int toDrivePlanes,
        double kerf);
    // The index of the entity with the largest bounding box; -1 for an empty drawing.
    static int FindLargestOutline(CVGXCurves& drawing);

    // ---- kerf outlines and machine placement (cnc_placement.cpp) -----------------------------
    // Items of KerfOutlines and KerfPoints: upper root, upper tip, lower root, lower tip.
    static int KerfIndex(int end, bool upper) { return (upper ? 0 : 2) + end; }
    // The wire-centre lines of both ends, half the kerf outside the rotated outlines.
    void BuildKerfOutlines();
    // The open line (leading edge to trailing edge) moved left of its direction by `distance`
    // into `out`; the contour offset of the template lines when the curve offset falls apart.
    void OffsetSurfaceLine(const CPointArray& points, CPointArray& out, double distance, int isUpper);
    // One first point for both lines of an end, the points where they still run together dropped.
    static void MergePathStarts(CPointArray& upper, CPointArray& lower);
    // The panel between the carriages: the planform corners and the wire lines' carriage points,
    // moved up so that no carriage point lies below 0.
    void ComputeMachinePlacement();
    // The trailing-edge alignment turn is in force (UpdateAlignAngle first).
    bool IsAligned();
    // The panel length along the turned span.
    double GetAlignedLength();
    // The placement with the alignment turn, moved along x so that the leading-edge line never
    // lies behind the trailing-edge line at a carriage plane (the move kept in PlacementShift).
    // The unturned panel gets the plain placement's values.
    void ComputeAlignedPlacement();
    // The aligned placement drawn into the item (null: the planform drawing): the wire lines, the
    // machine area, the block, "Dx" and the warnings; true when no warning applies. The warnings
    // also go to `text`, each ended by "\n\r".
    bool BuildMachinePreview(CSheetItem* item, std::string* text);
    std::vector<int> PlacementWarnings(double carriageDistance, double length) const;
    // The carriage points of the line through a and b (x along the wire, y the travel).
    void ProjectToCarriagePlanes(const CPoint3D& a, const CPoint3D& b, CPoint3D& left, CPoint3D& right) const;
    double GetBlockWidth() const;
    double GetBlockHeight() const;
    // The wire lines, the machine area, the block and its sizes, and the placement warnings into
    // the item (null: the planform drawing); 1 when no warning applies. The warnings also go to
    // `messages`, each ended by "\n\r".
    int DrawBlockDimensions(CSheetItem* item, std::string* messages);
    double CarriageDistance() const;

    // ---- sheet layout (sheet_layout.cpp) ----
    bool ArrangeNoseSheets();
    void EditNoseLayout();

    CCurveEntity KerfOutlines[4];
    CPointArray KerfPoints[4];
    // P0 root and P1 tip trailing edge, P2 root and P3 tip leading edge; x along the wire, y the
    // carriage travel.
    CPoint3D PlacedCorners[4];
    CPoint3D LeadingEdgeCarriage[2]; // left, right: the wire line through P2 and P3
    CPoint3D TrailingEdgeCarriage[2]; // through P0 and P1

    void DrawBlockRectangle(CSheetItem& item, const CContour& prototype, int e, int force)
    {
        DrawTemplateBlock(item, prototype, e, force);
    }

    int ModoKerf = 0;
    double m_Kerf0 = 1.0;
    double m_Kerf1 = 1.0;
    double DistanzaCarrelli = 1000.0;
    double MaxXCarrello = 600.0;
    double MaxYCarrello = 400.0;
    int AllineaBU = 0;
    double OffsetOverBlock = 10.0;

    std::vector<std::string> Warnings;
    CCurveEntity CutContour[2];
    CCurveEntity KerfOutline[2];
    CPointArray PlacementOutline[2][2];
    double AlignAngle = 0.0;
    double PlacementShift = 0.0;
    double CoreChordExtent[2] = { 0.0, 0.0 };

    // ---- nose sheets (nose_sheets.cpp) ----
    // Fills the last item of the nose item list with nose template a of NumDimeNaso.
    void BuildNoseTemplateItems(int a);

    CPoint3D BlockCorners[8];

protected:
    void DescribeFile(CPanFields& t) override;
    void OneLineTexts(std::vector<const std::string*>& texts) const override;
    void AfterLoad() override;
};

// The surface notches of a spar seat: four corners on the upper (lower) surface of the outline,
// the depth pointing inwards; follow tilts the notch to the surface's slope. phi is the spar's
// planform angle. Corners go to `corners` when given; 0 (nothing set) for a seat the outline
// cannot hold (too few points, a width or cosine that is not usable).
int SparNotchUpper(int follow, double x, double width, double depth, CPointArray& outline,
    CPointArray* corners, CPenPoint& centre, double& tilt, double phi);
int SparNotchLower(int follow, double x, double width, double depth, CPointArray& outline,
    CPointArray* corners, CPenPoint& centre, double& tilt, double phi);
int SparNotchLowerPol(int follow, double x, double width, double depth, CPointArray& outline,
    CPointArray* corners, CPenPoint& centre, double& tilt, double phi);

// A panel name as its file is named: trimmed of blanks and made a valid file name.
std::string CleanedPanelFileName(const std::string& name);

// The kind a .pan file tells: "TipoPannello" of "Header" 1 ribbed, 2 foam, which "DimaTipo" of
// "TipoDima" 2 makes a CNC panel. None for a file that is missing, unreadable or of no kind.
std::optional<PanelKind> ReadPanelKind(const std::filesystem::path& file);

} // namespace velmora

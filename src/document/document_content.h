// What a document window holds apart from the window: its copy of the request, its title, its
// pages and the loaded data of its kind, and the dispatch to the loader of the kind.
//
// Kinds 1-11 never refuse a window (a section missing from the archive opens an empty one);
// kinds 12-22 refuse it when their data cannot be made, after reporting why. The loaders of the
// kinds whose data come from the archive, the panels and the DXF reader fill this class as their
// subsystems arrive; until then those windows open with what they have.
#pragma once

#include "document/cp_document.h"
#include "document/document_request.h"
#include "document/panel_documents.h"
#include "document/picture_documents.h"
#include "document/section_edit_drag.h"
#include "document/polar_documents.h"
#include "shared/geometry/point_array.h"
#include "shared/section/profilo.h"

#include <array>
#include <memory>
#include <string>

namespace velmora {

class CDocumentContent {
public:
    static constexpr int kSlots = CDocumentRequest::kMaxSlots;

    // Copies the program's global request (the request as it is at the time of the open).
    CDocumentContent();
    explicit CDocumentContent(const CDocumentRequest& request);

    // Runs the loader of the kind; false when the window must not open.
    bool Load();

    const CDocumentRequest& Request() const { return m_request; }
    CDocumentRequest& Request() { return m_request; }
    int Kind() const { return m_request.Kind; }
    const std::string& Title() const { return m_title; }
    // The title a window shows (its tab): the title, but only the file's name for the kinds
    // whose title is a file's whole path (DXF and raster).
    std::string WindowTitle() const;

    int PageCount = 0;
    int CurrentPageIndex = 0;
    int CpGraphKind = 1;
    int EditModified = 0;
    std::array<int, kSlots> SlotFlags{};
    // Polar graph scale (section "ScalaGraficiPolari" order), then the Re range.
    std::array<double, 12> PolarScale{};
    int ReMin = 1000, ReMax = 0, ReDecadeMin = 0, ReDecadeMax = 0;
    CPolarDocument Polars;  // kinds 3, 4, 5, 7
    // Kind 11; filled once at the open and read only after, so copies of the content share it.
    std::shared_ptr<CCpDocument> Cp;

    // ---- Section and rib documents (kinds 1, 2, 6, 8, 9, 10) -----------------------------------
    // Outlines in percent of chord, from the trailing edge over the upper surface to the leading
    // edge and back over the lower surface.
    int SectionLoaded = 0;
    std::array<CPointArray, kSlots> Outline;
    std::array<CPointArray, kSlots> ReducedOutline;  // the outline less the sheeting
    std::array<CPointArray, kSlots> CutContour;      // what the contour page cuts the parts from
    std::array<int, kSlots> ContourRebuild{};        // the contour page rebuilds CutContour while set
    std::array<double, kSlots> LeadingEdgeY{};
    std::array<double, kSlots> TrailingEdgeY{};
    std::array<double, kSlots> SlotThickness{};
    std::array<double, kSlots> SlotThicknessPos{};
    std::array<double, kSlots> SlotCamber{};
    std::array<double, kSlots> SlotCamberPos{};
    std::array<double, kSlots> SlotNoseY{};
    std::array<double, kSlots> SlotLowX{};
    std::array<double, kSlots> SlotLowY{};
    std::array<double, kSlots> SlotThicknessFactor{};
    std::array<CPointArray, 5> CompareOutline;  // kind 6, one per row
    CProfilo EditSection;                        // kinds 8 and 9
    int EditSplitDone = 0;
    CPointArray ShapePoints;   // kind 9: half thickness along the chord
    CPointArray CamberPoints;  // kind 9: camber line
    // Kind 9: the section is rebuilt from the two lists at the next drawing while set.
    int EditRebuild = 0;
    // Kinds 8 and 9: the point being dragged by the mouse.
    CSectionEditDrag EditDrag;

    // ---- Wing-panel documents (kinds 12-19, 22) -------------------------------------------------
    // Shared by copies of the content, like the Cp data: built once at the open.
    std::shared_ptr<CPanelDocument> Panel;
    // The page shown: the current sheet of the kind, or the planform's page; null when none.
    const CSheetPage* CurrentPage() const;
    // Shows sheet `index` (from 0) when there is one.
    void SelectSheet(int index);

    bool LoadRibbedPlanform();
    bool LoadRibSheets();
    bool LoadNoseRibSheets();
    bool LoadRibContourSheets();
    bool LoadFoamPlanform();
    bool LoadTemplateSheets();
    bool LoadNoseTemplateSheets();
    bool LoadFoamContourSheets();
    bool LoadCutPathSheets();
    // Kind 22 from the root and tip paths of this panel's own cut-path generation: the two
    // sheets in the panel's cut-path list; false (after a message) when a path is empty.
    bool LoadCutPathSheetsFrom(const CHotWirePath paths[2]);

    // ---- DXF and raster documents (kinds 20, 21) ----------------------------------------------
    // Shared by copies of the content like the panel: loaded once at the open.
    std::shared_ptr<CDxfDocument> Dxf;
    std::shared_ptr<CRasterDocument> Raster;
    // A new calibration of the raster document (millimetres per pixel), stored for its file;
    // false (nothing changed) when there is no picture document or the size is not positive.
    bool SetRasterScale(double millimetresPerPixel);

    bool LoadRib();
    bool LoadInterpolatedRib();
    bool LoadRibSheet();
    bool LoadComparison();
    bool LoadEditSection();
    bool LoadShapeCamber();
    // The slot's outline offset inwards by the sheeting, closed at the trailing edge.
    void InsetBySheeting(int slot);
    // The outline replaced by points of a spline through it (points closer than 0.5 to both
    // neighbours' chord are dropped first).
    static void SmoothOutline(CPointArray& outline);
    // 1 when the segments (a0, a1) and (b0, b1) meet, with the point; `touching` counts
    // meetings at an end point.
    static int SegmentIntersection(CPenPoint a0, CPenPoint a1, CPenPoint b0, CPenPoint b1, CPenPoint& out,
                                   bool touching);
    // Moves `end` by `distance` along the direction from `start` to it.
    static void ShortenSegmentEnd(const CPenPoint& start, CPenPoint& end, double distance);
    // Closing question of the edit kinds: false keeps the window open (Cancel, or a store that
    // failed after Yes, which has then been reported).
    bool SaveModified();
    // Stores the edited section (kind 9 rebuilt from its shape and camber first).
    bool SaveEditedProfile();

private:
    // The outline of one section into `outline`; the means of the leading and trailing edge
    // heights into slot 0.
    void BuildSectionOutline(const CProfilo& section, CPointArray& outline);
    // Loads and normalises a section for display; SectionLoaded takes the result.
    bool LoadSection(const std::string& name, CProfilo& section);
    // Interpolated rib r into `slot` with the given chord (mm).
    void BuildInterpolatedSlot(int slot, int rib, double chord, const CProfilo& root, const CProfilo& tip,
                               bool rootLoaded, bool tipLoaded);
    // The chord of rib r of an interpolated wing; false (after a message) when the planform
    // cannot give one.
    bool InterpolatedChord(int rib, double& chord);
    bool CheckRibCount();
    void FinishSlot(int slot);
    void ClearSlot(int slot);
    bool LoadPanel();
    bool LoadDxf();
    bool LoadRaster();

    CDocumentRequest m_request;
    std::string m_title;
};

}  // namespace velmora

// What the three pages of the DXF-to-section wizard do, without a window.
//
// Page 1 picks, among the contours made from the drawing, the lines, arcs, polylines and splines
// of the section outline and chains them into one; page 2 turns the outline like the rib picture
// beside it; page 3 orders the points from the trailing edge, normalises them to a unit chord,
// repanels them through the program's own XFoil panelling and writes the .dat file.
//
// The window pages hold one CDxfSectionPages and call these steps from their handlers; a step
// that refuses returns the string-table id of the message to show (0 when it went through).
#pragma once

#include "drawing/model/sheet_page.h"
#include "drawing/model/view_extents.h"
#include "shared/geometry/point_array.h"

#include <filesystem>
#include <string>
#include <vector>

namespace velmora {

constexpr int kDxfSectionSelected = 255;  // colour of a picked contour (pure red)
constexpr int kMsgDxfNothingSelected = 62896;
constexpr int kMsgDxfTooFewLines = 62897;
constexpr int kMsgDxfPage1Help = 62898;
constexpr int kMsgDxfPage2Help = 62899;
constexpr int kMsgDxfNoFileName = 62900;
constexpr int kMsgDxfVertexCount = 62901;
constexpr int kMsgDxfNoContours = 63912;
constexpr int kMsgDxfRepanelFailed = 63913;
constexpr int kMsgDxfRepanelNotConverged = 63914;
constexpr int kMsgDxfNoSectionName = 62475;
constexpr int kMsgDxfDatFilter = 62487;
constexpr int kMsgDxfCannotWrite = 64407;
constexpr int kMsgDxfSure = 63049;

// Fewer single lines than this (and no polyline) cannot make a section.
constexpr int kDxfMinSingleLines = 8;
constexpr int kDxfMaxPanels = 260;
constexpr int kDxfMinPanels = 10;

// One row of a page-1 list: its label ("#n") and the input contour it names.
struct DxfSectionListRow {
    std::string label;
    int contour = -1;
    bool selected = false;
};

// The fields of page 3.
struct DxfSectionFields {
    std::string name;
    std::string file;
    bool repanel = false;
    int panels = 80;
    bool normalise = false;
    bool showPoints = true;
};

// Which page-3 field a refused Finish puts the focus on.
enum class DxfSectionFocus { None, Name, File };

class CDxfSectionPages {
public:
    // The command's item of contours made from the drawing; not owned.
    CSheetItem* input = nullptr;
    CSheetItem outline;  // the one chained outline (page 1 fills it, page 2 turns it)
    CSheetItem result;   // the section and its point markers (page 3)
    CViewExtents drawingExtents;

    // ---- page 1 -----------------------------------------------------------------------------
    enum class List { SingleLines, Polylines };
    std::vector<DxfSectionListRow> singleLines, polylines;

    // Drops every input contour with a point outside the drawing extents widened by 5 percent,
    // and every contour with a point that is not finite, then fills the lists.
    void InitPage1();
    void FillLists();
    std::vector<DxfSectionListRow>& Rows(List list) { return list == List::SingleLines ? singleLines : polylines; }
    // Selects or deselects a row; its contour takes the selection colour or 0.
    void SetSelected(List list, int row, bool selected);
    void SelectAll(List list, bool selected);
    // A contour picked in the preview: its rows in both lists change state.
    void TogglePicked(int contour);
    // Joins the two-point contours end to end into polylines and fills the lists again.
    void JoinLines();
    // 0 and the outline chained from the selected contours, or the message that refuses.
    int NextFromPage1();

    // ---- page 2 -----------------------------------------------------------------------------
    void EnterPage2();
    void FlipHorizontally();
    void FlipVertically();
    // Turns the outline clockwise by the angle (degrees).
    void Rotate(double degrees);

    // ---- page 3 -----------------------------------------------------------------------------
    DxfSectionFields fields;
    CPointArray source;   // the outline ordered from the trailing edge and closed
    CPointArray working;  // the points the .dat gets
    std::string status;
    // The message of the last repanelling when it did not go cleanly (0 when it did).
    int repanelNote = 0;

    void EnterPage3();
    // Recomputes the working points, the result item and the status from the fields.
    void UpdatePage3();
    // The refusal (message and focus), or 0 after the file was written; a file that cannot be
    // written gives its message and the wizard stays.
    int Finish(DxfSectionFocus* focus = nullptr);
};

// The .dat text: the name, then one "%10.5f\t%10.5f" line per point, CRLF, without the locale.
std::string DxfSectionDatText(const std::string& name, const CPointArray& points);
// Writes it whole or not at all; false when the file cannot be written.
bool WriteDxfSectionDat(const std::filesystem::path& file, const std::string& name, const CPointArray& points);

}  // namespace velmora

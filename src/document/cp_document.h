// The data of the pressure-distribution window (kind 11): the section and, per case (angle of
// attack), the Cp curve and the boundary-layer quantities the Cp job left on disk. The files are
// read once when the window opens; a file that is missing or cannot be read leaves an empty
// curve at its case, so that a case's index is the same in every list.
//
// Result paths may be relative to the program folder (as the Cp job gives them) or absolute.
#pragma once

#include "document/document_request.h"
#include "drawing/model/point_array_list.h"
#include "shared/section/profilo.h"

#include <filesystem>
#include <string>

namespace velmora {

// The pages of the window, the value of CpGraphKind.
enum CpGraphPage {
    kCpPageVectors = 1,
    kCpPageDisplacement,
    kCpPageMomentum,
    kCpPageCp,
    kCpPageDeltaStar,
    kCpPageTheta,
    kCpPageH,
    kCpPageUe,
    kCpPageCf,
    kCpPageCd,
    kCpPageN,
    kCpPageCt,
    kCpPageRt,
};

class CCpDocument {
public:
    // Fills everything from the request (its CpCaseCount already limited); never fails.
    void LoadCpData(const CDocumentRequest& request);

    // One two-block file: seven header lines, a first block of points, a line without two
    // numbers, a second block. Appends one array to each list (points with x > 0 or y > 0 only);
    // 0 when the file could not be opened (both arrays stay empty).
    static int ReadTwoBlockFile(CPointArrayList& first, CPointArrayList& second, const std::filesystem::path& file);
    // One Cp file: a header line, then x and Cp per line (lines without two numbers skipped).
    static bool ReadCpFile(CPointArray& curve, const std::filesystem::path& file);

    CProfilo EditSection;
    CPointArrayList CpCurves;
    CPointArrayList DeltaThetaTop[2];
    CPointArrayList DeltaThetaBottom[2];
    CPointArrayList CdLists[2];
    CPointArrayList CfLists[2];
    CPointArrayList CtLists[2];
    CPointArrayList HLists[2];
    CPointArrayList NLists[2];
    CPointArrayList RtLists[2];
    CPointArrayList UeLists[2];
};

// x and y of a line of result numbers ("%lf %lf"), whatever the locale.
bool ReadTwoReals(const std::string& line, double* x, double* y);

}  // namespace velmora

namespace velmora {

class CGenerazioneCp;
class CDialDistribuzioneCp;

// The window request of a finished Cp job: kind 11, the section, its modified-section file, the
// Reynolds number, the conditions' description, the quantities asked for and, for at most 45
// angles (the rest are dropped), each angle and its result paths.
void FillCpRequest(const CGenerazioneCp& job, const CDialDistribuzioneCp& setup, CDocumentRequest& request);

}  // namespace velmora

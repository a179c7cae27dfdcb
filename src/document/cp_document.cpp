/*
 * Moves the results of a Cp job into the window that draws them. FillCpRequest writes the job's
 * angles, paths and chosen quantities into a request; LoadCpData later reads the section and the
 * files that request names. Both use the same list numbers and case index, which ties a curve to
 * its angle.
 */
#include "document/cp_document.h"

#include "platform/program_folder.h"
#include "platform/text_format.h"
#include "shared/database/database.h"
#include "xfoil/cp/cp_job.h"
#include "xfoil/cp/cp_setup.h"

#include <algorithm>
#include <fstream>

namespace velmora {

namespace {

std::filesystem::path Resolve(const std::string& file)
{
    const std::filesystem::path p(file);
    return p.is_absolute() ? p : ProgramFolder() / p;
}

}  // namespace

// The second number is parsed from where the first one ended. The outputs are written only when
// both are found, so a failed line leaves x and y as they were.
bool ReadTwoReals(const std::string& line, double* x, double* y)
{
    size_t used = 0;
    const double a = ParseLeadingDouble(line, &used);
    if (used == 0)
        return false;
    size_t more = 0;
    const double b = ParseLeadingDouble(std::string_view(line).substr(used), &more);
    if (more == 0)
        return false;
    *x = a;
    *y = b;
    return true;
}

bool CCpDocument::ReadCpFile(CPointArray& curve, const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in)
        return false;
    std::string line;
    std::getline(in, line);  // the header
    double x, y;
    while (std::getline(in, line))
        if (ReadTwoReals(line, &x, &y))
            curve.Add(x, y);
    // True means the file was opened, even if no line gave a point.
    return true;
}

int CCpDocument::ReadTwoBlockFile(CPointArrayList& first, CPointArrayList& second, const std::filesystem::path& file)
{
    // Both arrays are added before the file is opened, so a failed open still takes up this case's
    // index.
    CPointArray* a = first.GetAt(first.AddNew());
    CPointArray* b = second.GetAt(second.AddNew());
    std::ifstream in(file);
    if (!in)
        return 0;
    std::string line;
    for (int i = 0; i < 7 && std::getline(in, line); ++i) {
    }
    CPointArray* target = a;
    double x, y;
    while (std::getline(in, line)) {
        if (!ReadTwoReals(line, &x, &y)) {
            target = b;
            continue;
        }
        // Drops a point when neither coordinate is positive: (0, 0) goes, while (-0.1, 0.2) stays.
        if (x > 0 || y > 0)
            target->Add(x, y);
    }
    return 1;
}

void CCpDocument::LoadCpData(const CDocumentRequest& r)
{
    // The section as the solver saw it (its modifications applied); else the stored one.
    if (r.CpSectionFile.empty() || !EditSection.ReadDatFile(Resolve(r.CpSectionFile), false, false, false))
        EditSection.LoadByName(r.SectionName, false, g_pDatabase);
    EditSection.m_upper.Resample(200);
    EditSection.m_lower.Resample(200);

    // CpShow in the order Cd, Cf, Ct, H, N, Rt, Ue, Delta*, Theta; the file lists 1..9 are DT,
    // DB, CD, CF, CT, H, N, RT, UE (list 0 is Cp).
    const bool layers = r.CpShow[7] != 0 || r.CpShow[8] != 0;
    struct Pair {
        bool read;
        int list;
        CPointArrayList* lists;
    } pairs[] = {
        {layers, 1, DeltaThetaTop},      {layers, 2, DeltaThetaBottom}, {r.CpShow[0] != 0, 3, CdLists},
        {r.CpShow[1] != 0, 4, CfLists},  {r.CpShow[2] != 0, 5, CtLists}, {r.CpShow[3] != 0, 6, HLists},
        {r.CpShow[4] != 0, 7, NLists},   {r.CpShow[5] != 0, 8, RtLists}, {r.CpShow[6] != 0, 9, UeLists},
    };
    const int cases = r.ClampedCpCaseCount();
    for (int i = 0; i < cases; ++i) {
        const size_t c = static_cast<size_t>(i);
        // The curve is added even when the case has no path, to keep later cases at their own
        // index.
        CPointArray* curve = CpCurves.GetAt(CpCurves.AddNew());
        if (!r.CpFiles[0][c].empty())
            ReadCpFile(*curve, Resolve(r.CpFiles[0][c]));
        for (const Pair& p : pairs) {
            if (!p.read)
                continue;
            const std::string& file = r.CpFiles[static_cast<size_t>(p.list)][c];
            // An empty name stays an empty path, because Resolve would turn it into the program
            // folder; the open then fails and two empty arrays hold the place.
            ReadTwoBlockFile(p.lists[0], p.lists[1], file.empty() ? std::filesystem::path() : Resolve(file));
        }
    }
}

void FillCpRequest(const CGenerazioneCp& job, const CDialDistribuzioneCp& setup, CDocumentRequest& r)
{
    r.Kind = 11;
    r.SectionName = setup.ProfiloSelezionato;
    r.CpSectionFile = (ProgramFolder() / job.m_sectionFile).string();
    r.Reynolds = setup.Re;
    const size_t cases = std::min(job.m_angles.size(), static_cast<size_t>(CDocumentRequest::kMaxCpCases));
    r.CpCaseCount = static_cast<int>(cases);
    r.ConditionsText = setup.Conditions.Describe();
    for (size_t i = 0; i < r.CpShow.size(); ++i)
        r.CpShow[i] = setup.Dump[i];
    // Clears paths left from an earlier use of the request, since the loop below writes only the
    // entries the job has.
    for (auto& list : r.CpFiles)
        list.fill(std::string());
    for (size_t i = 0; i < cases; ++i) {
        r.CpAlpha[i] = ParseLeadingDouble(job.m_angles[i]);
        // A kind may have fewer paths than there are angles; its remaining cases keep the empty
        // name.
        for (size_t kind = 0; kind < job.m_paths.size(); ++kind)
            if (i < job.m_paths[kind].size())
                r.CpFiles[kind][i] = job.m_paths[kind][i];
    }
}

}  // namespace velmora

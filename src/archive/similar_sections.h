// The search for sections of a shape like the selected one.
//
// The candidates are the sections whose max thickness lies within the reference's +-1, its
// chord position within +-4 and max camber within +-0.5 (percent), sorted by name, the
// reference among them. Each candidate is scored by the mean deviation of its surfaces from the
// reference's points: for every point of the reference's upper surface the distance to the
// candidate's upper surface height there (on its resampled copy), then the same for the lower
// surfaces; score = trunc(sum / points x 1000). Rows come by rising score (equal scores keep the
// name order) with the similarity "%.2lf%%" of max(0, 100 - score x 0.1): a copy shows 100.00%,
// a mean deviation of 1 percent of chord or more 0.00%.
#pragma once

#include <string>
#include <vector>

class CDatabase;
class CProfilo;

namespace velmora {

class CArchiveList;

struct SimilarCandidate {
    std::string name;
    unsigned score = 0;
};

// The candidate's surfaces get their resampled copies if they have none.
unsigned SimilarityScore(const CProfilo& reference, CProfilo& candidate);
std::string SimilarityText(unsigned score);
// Repeatedly the smallest score, the first one on equal scores.
std::vector<SimilarCandidate> OrderByScore(std::vector<SimilarCandidate> candidates);

// Fills the list with the sections similar to the named one (column 1 the similarity); returns
// the number of rows (0 when the reference does not load). Candidates that do not load are left
// out. The candidates come from the program's archive connection; they load from `database`.
int FillSimilarSections(CArchiveList& list, const std::string& referenceName, CDatabase* database);

}  // namespace velmora

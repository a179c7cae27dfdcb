#include "archive/similar_sections.h"

#include "archive/archive_list.h"
#include "platform/text_format.h"
#include "shared/section/profilo.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

double DeviationSum(const CPointArray& reference, CPointArray& candidate)
{
    if (reference.GetSize() == 0)
        return 0.0;
    // The candidate's resampled copy, built as its y-at-x query builds it.
    candidate.YAtX(reference.GetAt(0)->x, false);
    CYAtXWalk walk(*candidate.Resampled());
    double sum = 0.0;
    for (int i = 0; i < reference.GetSize(); ++i) {
        const CPenPoint& p = *reference.GetAt(i);
        sum += std::fabs(walk.At(p.x) - p.y);
    }
    return sum;
}

}  // namespace

unsigned SimilarityScore(const CProfilo& reference, CProfilo& candidate)
{
    const int count = reference.m_upper.GetSize() + reference.m_lower.GetSize();
    if (count == 0)
        return 0;
    const double sum = DeviationSum(reference.m_upper, candidate.m_upper) +
                       DeviationSum(reference.m_lower, candidate.m_lower);
    // The archive keeps coordinates in single precision, so a deviation of exactly one percent
    // of chord comes back a few parts in 1e8 short of it; the score is cut after a margin far
    // below what single precision can tell (1e-6 percent of chord).
    const double score = std::trunc(sum / count * 1000.0 + 1e-3);
    // A candidate far off (or with an empty surface) scores high; the unsigned value saturates
    // instead of wrapping.
    return score >= 4e9 ? 4000000000u : static_cast<unsigned>(score);
}

std::string SimilarityText(unsigned score)
{
    return StrFormat("%.2lf%%", std::max(0.0, 100.0 - score * 0.1));
}

std::vector<SimilarCandidate> OrderByScore(std::vector<SimilarCandidate> candidates)
{
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const SimilarCandidate& a, const SimilarCandidate& b) { return a.score < b.score; });
    return candidates;
}

int FillSimilarSections(CArchiveList& list, const std::string& referenceName, CDatabase* database)
{
    list.DeleteAllItems();
    list.m_column1 = CArchiveList::Column1::Similarity;
    CProfilo reference;
    if (referenceName.empty() || !reference.LoadByName(referenceName, false, database))
        return 0;
    std::vector<std::string> names;
    CProfilo::FindSimilar(names, reference.m_maxThickness - 1.0, reference.m_maxThickness + 1.0,
                          reference.m_maxThicknessPosition - 4.0, reference.m_maxThicknessPosition + 4.0,
                          reference.m_maxCamber - 0.5, reference.m_maxCamber + 0.5);
    std::vector<SimilarCandidate> scored;
    scored.reserve(names.size());
    for (const std::string& name : names) {
        CProfilo candidate;
        if (!candidate.LoadByName(name, false, database))
            continue;
        scored.push_back({name, SimilarityScore(reference, candidate)});
    }
    scored = OrderByScore(std::move(scored));
    list.Reserve(scored.size());
    for (const SimilarCandidate& c : scored)
        list.Append(c.name, SimilarityText(c.score));
    return list.Size();
}

}  // namespace velmora

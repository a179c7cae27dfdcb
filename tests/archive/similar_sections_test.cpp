// The similar-sections search on a real archive: a copy scores 100.00 %, a section one percent
// of chord away on average 0.00 %, equal scores keep the name order, and the reference itself is
// among the rows.
#include "archive_corpus.h"

#include "archive/archive_list.h"
#include "archive/similar_sections.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::test {
namespace {

class SimilarSections : public ArchiveCorpusTest {
protected:
    CProfilo Load(const std::string& name)
    {
        CProfilo p;
        EXPECT_TRUE(p.LoadByName(name, false, &m_db)) << name;
        return p;
    }
    // A stored copy of a section under another name, its surfaces moved by dy.
    void StoreCopy(const std::string& source, const std::string& name, double dy)
    {
        CProfilo p = Load(source);
        p.m_id = -1;
        p.m_name = name;
        for (CPointArray* s : {&p.m_upper, &p.m_lower})
            for (int i = 0; i < s->GetSize(); ++i)
                s->GetAt(i)->y += dy;
        ASSERT_TRUE(p.Save(-1, 0, &m_db));
    }
};

TEST_F(SimilarSections, CopyScoresAHundredAndOnePercentAwayScoresNothing)
{
    const std::string ref = Column("SELECT [Nome] FROM [Velmora] WHERE [Nome] LIKE 'NACA 2412%'").at(0);
    StoreCopy(ref, "Copia A", 0.0);
    StoreCopy(ref, "Copia B", 0.0);
    StoreCopy(ref, "Spostato", 1.0);  // one percent of chord above it everywhere
    CProfilo r = Load(ref);
    CProfilo shifted = Load("Spostato");
    const unsigned shiftedScore = SimilarityScore(r, shifted);
    EXPECT_GE(shiftedScore, 1000u);
    EXPECT_LE(shiftedScore, 1002u);
    EXPECT_EQ(SimilarityText(shiftedScore), "0.00%");
    CProfilo copy = Load("Copia A");
    EXPECT_EQ(SimilarityScore(r, copy), 0u);

    CArchiveList list;
    const int n = FillSimilarSections(list, ref, &m_db);
    ASSERT_GE(n, 4);
    EXPECT_EQ(list.m_column1, CArchiveList::Column1::Similarity);
    EXPECT_EQ(Column1Title(list.m_column1), "Similitudine");
    // The three exact shapes first, in name order, each 100.00 %.
    EXPECT_EQ(list.Name(0), "Copia A");
    EXPECT_EQ(list.Name(1), "Copia B");
    EXPECT_EQ(list.Name(2), ref);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list.Column1Text(i), "100.00%") << i;
    // Where the moved copy is a candidate, it shows no similarity.
    if (const int shiftedRow = list.FindName("spostato"); shiftedRow >= 0) {
        EXPECT_EQ(list.Column1Text(shiftedRow), "0.00%");
    }
    // Rising scores down the list.
    double previous = 101.0;
    for (int i = 0; i < n; ++i) {
        const double similarity = std::stod(list.Column1Text(i));
        EXPECT_LE(similarity, previous) << list.Name(i);
        previous = similarity;
    }
    // Every candidate of the three ranges is there.
    EXPECT_EQ(static_cast<size_t>(n),
              Column("SELECT [Nome] FROM [Velmora] WHERE [MaxWidth] BETWEEN ? AND ? AND [MaxWidthSuCorda] BETWEEN ? "
                     "AND ? AND [MaxCamber] BETWEEN ? AND ?",
                     {r.m_maxThickness - 1, r.m_maxThickness + 1, r.m_maxThicknessPosition - 4,
                      r.m_maxThicknessPosition + 4, r.m_maxCamber - 0.5, r.m_maxCamber + 0.5})
                  .size());
}

// The score as the rule states it, each height looked up from the start of the resampled copy.
unsigned RuleScore(const CProfilo& r, CProfilo s)
{
    double sum = 0;
    for (int i = 0; i < r.m_upper.GetSize(); ++i)
        sum += std::fabs(s.m_upper.YAtX(r.m_upper.GetAt(i)->x, false) - r.m_upper.GetAt(i)->y);
    for (int i = 0; i < r.m_lower.GetSize(); ++i)
        sum += std::fabs(s.m_lower.YAtX(r.m_lower.GetAt(i)->x, false) - r.m_lower.GetAt(i)->y);
    return static_cast<unsigned>(std::trunc(sum / (r.m_upper.GetSize() + r.m_lower.GetSize()) * 1000.0 + 1e-3));
}

TEST_F(SimilarSections, ScoresFollowTheRuleForEveryPairAndPointOrder)
{
    const std::vector<std::string> names = Column("SELECT [Nome] FROM [Velmora] ORDER BY [Id] LIMIT 12");
    for (const std::string& a : names) {
        CProfilo r = Load(a);
        // The reference's lower points also in falling x, and one repeated: the walk restarts.
        CProfilo shuffled = r;
        shuffled.m_lower.RemoveAll();
        for (int i = r.m_lower.GetSize() - 1; i >= 0; --i)
            shuffled.m_lower.Add(r.m_lower.GetAt(i)->x, r.m_lower.GetAt(i)->y, 1);
        shuffled.m_upper.Add(r.m_upper.GetAt(0)->x, r.m_upper.GetAt(0)->y, 1);
        for (const std::string& b : {names[0], names[5], a}) {
            CProfilo s = Load(b);
            EXPECT_EQ(SimilarityScore(r, s), RuleScore(r, Load(b))) << a << " / " << b;
            CProfilo s2 = Load(b);
            EXPECT_EQ(SimilarityScore(shuffled, s2), RuleScore(shuffled, Load(b))) << a << " / " << b;
        }
    }
}

TEST_F(SimilarSections, ScoresAndTexts)
{
    EXPECT_EQ(SimilarityText(0), "100.00%");
    EXPECT_EQ(SimilarityText(1), "99.90%");
    EXPECT_EQ(SimilarityText(999), "0.10%");
    EXPECT_EQ(SimilarityText(1000), "0.00%");
    EXPECT_EQ(SimilarityText(250000), "0.00%");
    const auto ordered = OrderByScore({{"a", 5}, {"b", 2}, {"c", 5}, {"d", 2}, {"e", 0}});
    std::vector<std::string> names;
    for (const auto& c : ordered)
        names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"e", "b", "d", "a", "c"}));
}

TEST_F(SimilarSections, AReferenceThatDoesNotLoadGivesNoRows)
{
    CArchiveList list;
    list.Append("stale");
    EXPECT_EQ(FillSimilarSections(list, "nessuno", &m_db), 0);
    EXPECT_EQ(list.Size(), 0);
    EXPECT_EQ(FillSimilarSections(list, "", &m_db), 0);
}

}  // namespace
}  // namespace velmora::test

/*
 * Turns an archived section and its stored polars into display text. The card loads the section by
 * name and carries its id, which is the key StoredPolarsText takes to list the polars. Figures are
 * formatted through the string table, while point and polar counts come from count queries.
 */
#include "archive/section_card.h"

#include "platform/string_table.h"
#include "shared/database/table_count.h"
#include "shared/database/table_polari_header.h"
#include "shared/section/profilo.h"

namespace velmora {

SectionCard BuildSectionCard(const std::string& name, CDatabase* database)
{
    SectionCard card;
    CProfilo p(0);
    // An empty name or a failed load returns the default card, with found false and id -1.
    if (name.empty() || !p.LoadByName(name, false, database))
        return card;
    card.found = true;
    card.sectionId = p.m_id;
    card.name = p.m_name;
    card.notes = p.m_notes;
    card.lines[0] = FormatString(62539, p.m_maxThickness, p.m_maxThicknessPosition);
    card.lines[1] = FormatString(62540, p.m_maxCamber, p.m_maxCamberPosition);
    card.lines[2] = FormatString(62587, p.GetLeadingEdgeRadius());
    card.lines[3] = FormatString(62588, p.GetTrailingEdgeGap());
    card.lines[4] = FormatString(62585, p.m_upper.GetSize());
    card.lines[5] = FormatString(62586, p.m_lower.GetSize());
    CTableCount count(database);
    card.polarCount = count.Count("[PolariHeader]", "[Fk_Id_Profilo] = ?", {CSqlValue(static_cast<long long>(p.m_id))});
    card.polars = FormatString(62632, card.polarCount);
    return card;
}

std::string StoredPolarsText(long sectionId, CDatabase* database)
{
    std::string text;
    long total = 0;
    CTablePolariHeader headers(database, true);
    // This value fills the "?" of the filter below, so it is set before the open.
    headers.m_paramFkIdProfilo = static_cast<std::int32_t>(sectionId);
    headers.m_strFilter = "[Fk_Id_Profilo] = ?";
    headers.m_strSort = "[Re], [NoMod] DESC";
    // If the open fails, the text still ends with the total line, showing 0.
    if (headers.SafeOpen()) {
        for (; !headers.IsEOF(); headers.MoveNext()) {
            // The points are counted by a separate query for each polar while the header set stays
            // open.
            CTableCount count(database);
            const long points = count.Count("[PolariCoordinate]", "[Fk_Id_Polare] = ?",
                                            {CSqlValue(static_cast<long long>(headers.m_Id))});
            text += "* Re = " + std::to_string(headers.GetRe()) + " " + headers.DescribeModifications() + "  -> " +
                    FormatString(62685, points) + "\r\n";
            total += points;
        }
        headers.Close();
    }
    text += "\r\n" + FormatString(62684, total) + "\r\n";
    return text;
}

}  // namespace velmora

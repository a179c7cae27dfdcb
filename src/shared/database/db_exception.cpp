/*
 * Turns database and memory failures into warnings with a single Ok button, sent through the
 * reporter.
 */
#include "shared/database/db_exception.h"

#include "platform/reporter.h"
#include "platform/text_format.h"

#include <sqlite3.h>

void CDBException::Report() const
{
    using velmora::MessageButtons;
    using velmora::MessageKind;
    velmora::ReportText(MessageKind::Warning, MessageButtons::Ok, what());
    std::string state = velmora::StrFormat("State: %d (%s)", m_code, sqlite3_errstr(m_code));
    // The origin may be empty; the second message then holds only the state line with the code and
    // its SQLite text.
    if (!m_origin.empty())
        state += "\n" + m_origin;
    velmora::ReportText(MessageKind::Warning, MessageButtons::Ok, state);
}

void ReportMemoryException()
{
    velmora::ReportText(velmora::MessageKind::Warning, velmora::MessageButtons::Ok, "Memory Exception");
}

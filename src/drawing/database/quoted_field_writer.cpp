/*
 * Builds a line of quoted fields in the caller's string: AppendField ends each field with a
 * separator, which EndLine then overwrites.
 */
#include "drawing/database/quoted_field_writer.h"

namespace velmora {

void CQuotedFieldWriter::AppendField(std::string& line, std::string_view value) const
{
    line += quote;
    for (char c : value)
        line += c == quote ? '\'' : c;
    line += quote;
    line += separator;
}

void CQuotedFieldWriter::EndLine(std::string& line) const
{
    if (!line.empty() && line.back() == separator)
        line.back() = '\n';
    else
        line += '\n';
}

}  // namespace velmora

/*
 * Fills a text template line by line from a map of named texts and writes the result through an
 * atomic writer. The setters turn numbers into text at once, so Write only deals with strings.
 * Write removes the old output, opens the new one, passes each line through SubstituteLine and
 * ends with Commit or, at the first failure, with Abandon.
 */
#include "xfoil/template_file.h"

#include "platform/reporter.h"
#include "platform/text_format.h"
#include "shared/files/atomic_file.h"

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

namespace velmora {

namespace {
constexpr size_t kMarkerLength = 3;
}

CTemplateFile::CTemplateFile(std::filesystem::path templatePath, std::filesystem::path outputPath)
    : m_templatePath(std::move(templatePath)),
      m_outputPath(outputPath.empty() ? std::filesystem::path("Temp.htm") : std::move(outputPath))
{
}

void CTemplateFile::SetInt(const std::string& name, int value)
{
    m_variables[name] = StrFormat("%i", value);
}

void CTemplateFile::SetLong(const std::string& name, long value)
{
    m_variables[name] = StrFormat("%li", value);
}

void CTemplateFile::SetRealDigits(const std::string& name, double value, int decimals)
{
    // Held to 0..17 decimals: -2 gives 0 and 20 gives 17.
    if (decimals < 0)
        decimals = 0;
    if (decimals > 17)
        decimals = 17;
    m_variables[name] = StrFormat("%.*f", decimals, value);
}

std::string CTemplateFile::LookupVariable(const std::string& name) const
{
    auto it = m_variables.find(name);
    return it == m_variables.end() ? std::string(kMarker) : it->second;
}

std::string CTemplateFile::ParseVariableName(const std::string& after)
{
    size_t end = after.find(kMarker);
    if (end == std::string::npos)
        return {};
    return TrimBlanks(std::string_view(after).substr(0, end));
}

bool CTemplateFile::SubstituteLine(const std::string& line, std::string* out) const
{
    // With X set to 5, "alfa @~@ X @~@ end" has its markers at 5 and 11; the name lies between 8
    // and 11, the scan resumes at 14 and the result is "alfa 5 end". On false, out may hold part
    // of a line.
    out->clear();
    size_t pos = 0;
    for (;;) {
        size_t open = line.find(kMarker, pos);
        if (open == std::string::npos) {
            out->append(line, pos, std::string::npos);
            return true;
        }
        out->append(line, pos, open - pos);
        size_t nameStart = open + kMarkerLength;
        // Both markers must stand on the same line, since Write passes one line at a time.
        size_t close = line.find(kMarker, nameStart);
        if (close == std::string::npos)
            return false;
        std::string name = ParseVariableName(line.substr(nameStart));
        if (name.empty())
            return false;
        auto it = m_variables.find(name);
        if (it == m_variables.end())
            return false;
        out->append(it->second);  // never scanned again
        pos = close + kMarkerLength;
    }
}

bool CTemplateFile::Write()
{
    std::ifstream in(m_templatePath, std::ios::binary);
    if (!in) {
        ReportText(MessageKind::Error, MessageButtons::Ok,
                   "Impossibile leggere il file " + m_templatePath.string());
        return false;
    }

    // Whatever happens below, the previous output must not be taken for this one.
    std::error_code ec;
    std::optional<CAtomicFileWriter> out;
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        // Repeated before every attempt, so an old file that was still locked is removed once it
        // is released. The error code is ignored; the result of Open decides.
        std::filesystem::remove(m_outputPath, ec);
        out.emplace(m_outputPath);
        if (out->Open())
            break;
        // The output may still be held by a run that is ending.
        if (std::chrono::steady_clock::now() - start >= std::chrono::seconds(5)) {
            ReportText(MessageKind::Error, MessageButtons::Ok,
                       "Impossibile creare il file " + m_outputPath.string());
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    const bool substitute = !m_variables.empty();
    bool ok = true;
    std::string line, replaced;
    while (ok && std::getline(in, line)) {
        // Reading in binary keeps the CR of a CRLF line end. It is dropped here, and each line
        // gets a single '\n' below, even a last line that had none.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (substitute && !SubstituteLine(line, &replaced)) {
            ok = false;
            break;
        }
        std::string& text = substitute ? replaced : line;
        text += '\n';
        ok = out->Write(text);
    }
    // The loop also ends on a read error, which must not pass for the end of the template.
    if (ok && in.bad())
        ok = false;
    if (ok)
        return out->Commit();
    out->Abandon();
    return false;
}

}  // namespace velmora

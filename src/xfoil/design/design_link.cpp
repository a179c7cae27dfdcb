/*
 * Types lines into the solver's console and reads what it prints from a byte offset in its output
 * file. Type only queues a line and counts it in m_pending, while Ask first drains that queue, so
 * that the offset it notes belongs to its own line, and then waits for the expected text.
 * WaitForUser leaves the last queued line undrained and waits for its prompt without a time limit.
 * The free functions at the end cut a reply into lines and pick labelled numbers out of it.
 */
#include "xfoil/design/design_link.h"

#include "platform/text_format.h"
#include "xfoil/session/xfoil_console.h"

#include <cstdlib>
#include <fstream>
#include <thread>

namespace velmora {

namespace {

using Clock = std::chrono::steady_clock;

bool EndsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string LastLine(const std::string& text)
{
    size_t nl = text.find_last_of('\n');
    return nl == std::string::npos ? text : text.substr(nl + 1);
}

// Some of the solver's questions end their line and wait below it: the last line with text.
std::string LastTextLine(const std::string& text)
{
    size_t end = text.find_last_not_of(" \n");
    if (end == std::string::npos)
        return {};
    return LastLine(text.substr(0, end + 1));
}

// With atEnd the very last line must end in the expected text, blanks included, so one newline
// after a prompt already makes it fail. Otherwise the last line with text only has to contain it,
// which finds a question that ended its own line. Trailing blanks are cut there first, so an
// expected text ending in blanks cannot match at that line's end.
bool Arrived(const std::string& reply, const std::string& expected, bool atEnd)
{
    return atEnd ? EndsWith(LastLine(reply), expected) : LastTextLine(reply).find(expected) != std::string::npos;
}

// strtod reads in the "C" locale only when the global locale is "C"; the solver's numbers are
// read here by hand so that no locale can change them.
bool ParseNumber(const std::string& text, size_t from, double* value)
{
    // Only blanks and tabs are skipped, so a number on the line after a label does not count as
    // that label's.
    while (from < text.size() && (text[from] == ' ' || text[from] == '\t'))
        ++from;
    size_t end = from;
    if (end < text.size() && (text[end] == '-' || text[end] == '+'))
        ++end;
    bool digits = false;
    // An exponent letter is taken only after a digit, and its sign goes with it. In "1.5E-03 x"
    // the scan passes "1.5", steps over "E-" and stops at the blank, leaving "1.5E-03".
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.' ||
                                 ((text[end] == 'e' || text[end] == 'E') && digits))) {
        digits = digits || (text[end] >= '0' && text[end] <= '9');
        if ((text[end] == 'e' || text[end] == 'E') && end + 1 < text.size() &&
            (text[end + 1] == '-' || text[end + 1] == '+'))
            ++end;
        ++end;
    }
    // A lone sign or dot is no number; the caller's value then stays untouched.
    if (!digits)
        return false;
    *value = ParseLeadingDouble(text.substr(from, end - from));
    return true;
}

}  // namespace

CXFoilDesignLink::CXFoilDesignLink(std::shared_ptr<CXFoilConsole> console, int pollMs,
                                   std::chrono::milliseconds timeLimit)
    : m_console(std::move(console)), m_pollMs(pollMs < 1 ? 1 : pollMs), m_timeLimit(timeLimit)
{
}

bool CXFoilDesignLink::Alive() const
{
    return m_console && m_console->Exists();
}

bool CXFoilDesignLink::Type(const std::string& line)
{
    if (!Alive())
        return false;
    // The length is taken before sending, because the solver may answer before the call returns.
    const std::uint64_t before = m_console->OutputBytes();
    if (!SendXFoilCommand(m_console, line, true))
        return false;
    // Only the first waiting line sets the start. The ones behind it are told apart by counting
    // prompts from there.
    if (m_pending++ == 0)
        m_pendingFrom = before;
    return true;
}

int CountXFoilPrompts(const std::string& text, int n, size_t* afterNth)
{
    static const char* const kMarks[] = {" c>  ", " r>  ", " i>  ", " s>  "};
    if (afterNth)
        *afterNth = std::string::npos;
    int count = 0;
    // A mark counts once all five of its characters are there. Adding 4 plus the loop's own step
    // moves past it: in " r>   c>  " the marks are found at 0 and 5, and with n = 2 the position
    // handed back is 10. With n = 0 no count equals n, so the position stays npos.
    for (size_t i = 0; i + 5 <= text.size(); ++i) {
        for (const char* m : kMarks) {
            if (text.compare(i, 5, m) == 0) {
                if (++count == n && afterNth)
                    *afterNth = i + 5;
                i += 4;
                break;
            }
        }
    }
    return count;
}

// Waits until the output since m_pendingFrom holds one prompt for each line to be read. With three
// lines pending and leave = 1 it looks for two prompts, moves m_pendingFrom behind the second and
// keeps one line pending, whose reply starts exactly there.
void CXFoilDesignLink::Drain(int leave)
{
    if (m_pending <= leave || !m_console)
        return;
    const int wanted = m_pending - leave;
    const auto until = Clock::now() + std::chrono::seconds(5);
    // No real length has this value, so the first pass reads the file in any case.
    std::uint64_t seen = ~std::uint64_t(0);
    for (;;) {
        const std::uint64_t now = m_console->OutputBytes();
        if (now != seen) {
            seen = now;
            std::ifstream in(m_console->OutputFile(), std::ios::binary);
            in.seekg(static_cast<std::streamoff>(m_pendingFrom));
            // Read raw, with the carriage returns kept: the position found is added to a byte
            // offset in the file, which would be off if characters had been dropped.
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            size_t after = 0;
            if (CountXFoilPrompts(text, wanted, &after) >= wanted) {
                m_pendingFrom += after;
                m_pending = leave;
                return;
            }
        }
        if (!m_console->Exists() || Clock::now() >= until || !PumpXFoilMessages())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(m_pollMs));
    }
    // The count went wrong (a line the solver read without a prompt): from here on as it is.
    m_pending = leave;
    m_pendingFrom = m_console->OutputBytes();
}

// Carriage returns are dropped so that line ends are plain "\n" for the matching. Positions in
// this text are therefore not file offsets. A file that cannot be opened gives an empty text.
std::string CXFoilDesignLink::OutputSince(std::uint64_t offset) const
{
    std::ifstream in(m_console->OutputFile(), std::ios::binary);
    if (!in)
        return {};
    in.seekg(static_cast<std::streamoff>(offset));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

// Polls until the reply is there or a reason to stop turns up. New output is looked at first in
// each round, so a reply that has arrived wins over a cancel or the time limit. The caller must
// have checked that there is a console.
XFoilWaitResult CXFoilDesignLink::WaitFor(std::uint64_t offset, const std::string& expected, bool atEnd,
                                          std::chrono::milliseconds limit, const std::function<bool()>& cancel,
                                          std::string* reply)
{
    const auto start = Clock::now();
    std::uint64_t seen = offset;
    for (;;) {
        const std::uint64_t now = m_console->OutputBytes();
        // The file is read again only when it has grown, and then from the offset on, since the
        // expected text may arrive in pieces.
        if (now != seen) {
            seen = now;
            *reply = OutputSince(offset);
            if (Arrived(*reply, expected, atEnd))
                return XFoilWaitResult::Ready;
        }
        if (cancel && cancel())
            return XFoilWaitResult::Cancelled;
        if (!m_console->Exists()) {
            // What it printed last may have come in with its end.
            *reply = OutputSince(offset);
            return Arrived(*reply, expected, atEnd) ? XFoilWaitResult::Ready : XFoilWaitResult::Ended;
        }
        // A limit of 0 means none, as WaitForUser needs while the user works in the plot window.
        if (limit.count() > 0 && Clock::now() - start >= limit)
            return XFoilWaitResult::TimedOut;
        if (!PumpXFoilMessages())
            return XFoilWaitResult::Quit;
        std::this_thread::sleep_for(std::chrono::milliseconds(m_pollMs));
    }
}

bool CXFoilDesignLink::Ask(const std::string& line, const std::string& expected, bool atEnd, std::string* reply)
{
    reply->clear();
    if (!Alive())
        return false;
    // Must come before the offset is taken, or the prompt of an earlier queued line would pass for
    // the answer to this one.
    Drain(0);
    const std::uint64_t offset = m_console->OutputBytes();
    if (!SendXFoilCommand(m_console, line, true))
        return false;
    return WaitFor(offset, expected, atEnd, m_timeLimit, {}, reply) == XFoilWaitResult::Ready;
}

XFoilWaitResult CXFoilDesignLink::WaitForUser(const std::function<bool()>& cancel, std::string* reply)
{
    reply->clear();
    if (!Alive())
        return XFoilWaitResult::Ended;
    // Everything but the command itself read: the next prompt is the one after the user's work.
    Drain(1);
    // With a line still pending, its reply starts at m_pendingFrom. With none, the command went
    // out through Ask, and the console's own mark of the last typing is used.
    const std::uint64_t from = m_pending ? m_pendingFrom : m_console->OutputBytesAtLastTyping();
    // The wait below takes this line's prompt itself; left pending, the line would make the next
    // Drain look for a prompt already used.
    m_pending = 0;
    return WaitFor(from, kXFoilPrompt, true, std::chrono::milliseconds(0), cancel, reply);
}

void CXFoilDesignLink::EndSession()
{
    if (!m_console)
        return;
    if (m_console->Exists()) {
        // The results are not checked: a solver that has gone makes Type return false, and End
        // below runs either way.
        Type("");
        Type("");
        Type("QUIT");
        const auto until = Clock::now() + std::chrono::seconds(3);
        while (m_console->Exists() && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_console->End(1000);
}

// The text after the last "\n" counts as a line only if it is not empty: "a\r\n\r\nb" gives "a",
// "" and "b", while "a\n" gives just "a".
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::string StripEchoAndPrompt(const std::string& reply, const std::string& typed)
{
    std::vector<std::string> lines = SplitLines(reply);
    // The echo may have a prompt in front of it, so up to 16 extra characters are allowed. For a
    // typed "ALFA 4" the first line goes if it holds that text and has at most 22 characters; a
    // longer one is kept as part of the reply.
    if (!lines.empty() && !typed.empty() && lines.front().find(typed) != std::string::npos &&
        lines.front().size() <= typed.size() + 16)
        lines.erase(lines.begin());
    if (!lines.empty() && (EndsWith(lines.back(), kXFoilPrompt) || EndsWith(lines.back(), " c>")))
        lines.pop_back();
    // Blank lines go at both ends only; those inside the reply stay.
    while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos)
        lines.pop_back();
    while (!lines.empty() && lines.front().find_first_not_of(' ') == std::string::npos)
        lines.erase(lines.begin());
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

bool ValueAfterLabel(const std::string& text, const std::string& label, double* value)
{
    // An empty label would match at every position and return whatever number comes first.
    if (label.empty())
        return false;
    // A label without a number behind it is passed over: in "N = x N = 80" the label "N =" fails
    // at its first place and gives 80 at the second.
    for (size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1))
        if (ParseNumber(text, at + label.size(), value))
            return true;
    return false;
}

bool ValueAfterLabelOnLine(const std::string& text, const std::string& first, const std::string& second,
                           double* value)
{
    for (const std::string& line : SplitLines(text)) {
        size_t at = line.find(first);
        if (at == std::string::npos)
            continue;
        // The second label is searched behind the first, so "Max camber = 0.02 at x = 0.4" with
        // "Max camber" and "at x =" gives 0.4. A line that lacks it or has no number there is
        // skipped for the next one.
        size_t at2 = line.find(second, at + first.size());
        if (at2 != std::string::npos && ParseNumber(line, at2 + second.size(), value))
            return true;
    }
    return false;
}

}  // namespace velmora

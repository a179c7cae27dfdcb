// The channel of a design session (GDES, PPAR) to the running solver: lines typed into its
// console and the replies it prints, read back from its output as text.
//
// Replies are read from the bytes printed after the typing, never from fixed positions at the
// end of the output file, so a reply is found by its labels whatever the solver printed before
// or around it. The session's pages talk to the abstract link; the tests record what a page
// types through one of their own.
#pragma once

#include "xfoil/session/xfoil_session.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

class CXFoilConsole;

// XFoil's prompt for a typed value, as its command prompt kXFoilPrompt for a command.
inline constexpr const char* kXFoilValuePrompt = " r>  ";

class CDesignLink {
public:
    virtual ~CDesignLink() = default;

    // Types the line and Enter. False when the solver is gone or the typing failed.
    virtual bool Type(const std::string& line) = 0;
    // Types the line and waits until the output printed after it ends with `expected` (atEnd) or
    // holds it on its last line; `reply` gets that output (the echo of the line included). False,
    // with what came in `reply`, after the time limit, a cancel or the end of the solver.
    virtual bool Ask(const std::string& line, const std::string& expected, bool atEnd, std::string* reply) = 0;
    // Waits, without a time limit, for the command prompt after a command that the user finishes
    // in the plot window; ends early on `cancel` or when the solver has gone. The reply printed
    // since the typing in `reply`.
    virtual XFoilWaitResult WaitForUser(const std::function<bool()>& cancel, std::string* reply) = 0;
    // True while the solver runs.
    virtual bool Alive() const = 0;
    // Waits until the solver has read every line typed so far (so that what it prints next
    // answers the next line typed).
    virtual void Settle() {}
};

// The link over a session of ours (StartXFoilSession). Polls the output every `pollMs`.
class CXFoilDesignLink : public CDesignLink {
public:
    explicit CXFoilDesignLink(std::shared_ptr<CXFoilConsole> console, int pollMs = 5,
                              std::chrono::milliseconds timeLimit = std::chrono::seconds(30));

    bool Type(const std::string& line) override;
    bool Ask(const std::string& line, const std::string& expected, bool atEnd, std::string* reply) override;
    XFoilWaitResult WaitForUser(const std::function<bool()>& cancel, std::string* reply) override;
    bool Alive() const override;
    void Settle() override { Drain(0); }

    const std::shared_ptr<CXFoilConsole>& Console() const { return m_console; }
    // Types the closing lines (two empty lines and "QUIT"), waits up to 3 s for the solver to
    // end, then ends it: no solver of the session is left running.
    void EndSession();

private:
    // The solver prints one prompt for every line it reads, and typed lines wait in the terminal
    // until it reads them: the reply to a line starts after the prompts of the lines typed
    // before it. Waits (up to 5 s) until all but `leave` of the lines typed without a wait have
    // been read.
    void Drain(int leave);
    // The output from `offset` to the end of the file.
    std::string OutputSince(std::uint64_t offset) const;
    XFoilWaitResult WaitFor(std::uint64_t offset, const std::string& expected, bool atEnd,
                            std::chrono::milliseconds limit, const std::function<bool()>& cancel,
                            std::string* reply);

    std::shared_ptr<CXFoilConsole> m_console;
    int m_pollMs;
    std::chrono::milliseconds m_timeLimit;
    int m_pending = 0;               // lines typed that the solver may not have read yet
    std::uint64_t m_pendingFrom = 0;  // the output's length when the first of them was typed
};

// How many of the solver's prompts (" c>  ", " r>  ", " i>  ", " s>  ") the text holds, and
// where the text after the n-th ends (npos when there are fewer).
int CountXFoilPrompts(const std::string& text, int n = 0, size_t* afterNth = nullptr);

// The reply without the echo of the typed line (its first line, when it is that line) and
// without the prompt line the solver printed after it; line ends as "\n".
std::string StripEchoAndPrompt(const std::string& reply, const std::string& typed);
// The lines of a text ("\r\n" or "\n" ends), oldest first.
std::vector<std::string> SplitLines(const std::string& text);
// The number after the first label of the text that is followed by one; false when none is.
bool ValueAfterLabel(const std::string& text, const std::string& label, double* value);
// The number after `second` on the line where `first` stands (e.g. "Max camber" and "at x =").
bool ValueAfterLabelOnLine(const std::string& text, const std::string& first, const std::string& second,
                           double* value);

}  // namespace velmora

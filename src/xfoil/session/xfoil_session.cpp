/*
 * Runs the solver either as a typed session on a console or as a script run to its end, and reads
 * back what it printed. Both ways first end earlier runs, build their SpawnRequest in
 * MakeXFoilRequest and work in a private run folder. A session is remembered in g_consoles; the
 * waits poll its output file through ReadTextFile and compare byte counts to tell a new reply from
 * an old one. A script run waits on the process itself. The pump, the console list and the scratch
 * text are shared globals without locks, so calls belong on one thread.
 */
#include "xfoil/session/xfoil_session.h"

#include "platform/process.h"
#include "platform/program_folder.h"
#include "platform/reporter.h"
#include "platform/text_format.h"
#include "xfoil/session/keystroke_sender.h"
#include "xfoil/session/window_finder.h"
#include "xfoil/session/xfoil_console.h"
#include "xfoil/session/xfoil_files.h"
#include "xfoil/session/xfoil_run_folder.h"
#include "xfoil/xfoil_settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace velmora {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Empty until SetXFoilMessagePump is called; Pump then reports true, so the waits also work
// without an interface.
XFoilMessagePump g_pump;
std::string g_scratch;
// The sessions started here, the newest last; the newest is the one the waits watch.
std::vector<std::weak_ptr<CXFoilConsole>> g_consoles;

constexpr const char* kPreloadName = "libxfoil_nofpe.so";
constexpr const char* kNewSectionFile = "new.dat";

bool Pump()
{
    return g_pump ? g_pump() : true;
}

std::shared_ptr<CXFoilConsole> CurrentConsole()
{
    // Looks at the last entry alone: once that console is released the result is null, even if an
    // older session is still held.
    return g_consoles.empty() ? nullptr : g_consoles.back().lock();
}

// `error` is an errno value, so a missing solver (ENOENT, 2) reads "GetLastError returned 2" with
// the detail on the next line.
void ReportStartFailure(int error, const std::string& what)
{
    std::string text = StrFormat("GetLastError returned %u\n", static_cast<unsigned>(error));
    if (!what.empty())
        text += what;
    ReportText(MessageKind::Error, MessageButtons::Ok, text);
}

// True when the file's tail holds output the session printed after the last typing (always true
// for a file that is not the session's output).
bool FreshOutput(const std::shared_ptr<CXFoilConsole>& console, const std::filesystem::path& file)
{
    if (!console || console->OutputFile() != file)
        return true;
    // The old prompt stays at the end of the file until the reply comes, so the text alone proves
    // nothing. If 500 bytes were out when the command was typed, the output counts as fresh from
    // byte 501 on.
    return console->OutputBytes() > console->OutputBytesAtLastTyping();
}

bool EndsWith(const std::string& s, const std::string& tail)
{
    // The size test comes first because the subtraction would wrap round for a text shorter than
    // the tail. An empty tail matches.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Sleeps up to `ms`, keeping the interface alive; false when the application is quitting.
bool PumpAndSleep(int ms)
{
    // Pumping before the sleep lets a quit request end the wait without one more delay.
    if (!Pump())
        return false;
    if (ms > 0)
        std::this_thread::sleep_for(milliseconds(ms));
    return true;
}

}  // namespace

void SetXFoilMessagePump(XFoilMessagePump pump)
{
    g_pump = std::move(pump);
}

bool PumpXFoilMessages()
{
    return Pump();
}

std::filesystem::path XFoilOutputFile()
{
    const std::shared_ptr<CXFoilConsole> console = CurrentConsole();
    // Also empty when the newest session's console has been released, as the list holds weak
    // pointers.
    return console ? console->OutputFile() : std::filesystem::path();
}

std::filesystem::path XFoilRunCmdFile()
{
    return ProgramFolder() / "RunCmd.sh";
}

std::filesystem::path XFoilBatchFile()
{
    return ProgramFolder() / "xf.sh";
}

std::chrono::milliseconds XFoilScriptTimeLimit(const CDialImpostazioniXFoil& settings)
{
    // A Timeout of 4 gives 60 s, while 5 gives 5 s and 300 gives 300 s.
    return std::chrono::seconds(settings.Timeout < 5 ? 60 : settings.Timeout);
}

std::filesystem::path XFoilPreloadLibrary()
{
    std::error_code ec;
    const std::filesystem::path exe = ExecutableFolder();
    // Beside the program; test programs live in a folder beside the programs' folder.
    for (const auto& dir : {ProgramFolder(), exe, exe.parent_path() / "bin"}) {
        // An empty folder would turn the candidate into a bare file name, looked up in the current
        // folder.
        if (dir.empty())
            continue;
        std::filesystem::path p = dir / kPreloadName;
        if (std::filesystem::is_regular_file(p, ec))
            return std::filesystem::absolute(p, ec);
    }
    return {};
}

// Fills a local request and moves it out at the end, so `request` is untouched when the solver is
// not found. The shell runs the starter, which gets the solver's path first and then extraArgs,
// each as a separate argument.
bool MakeXFoilRequest(const CDialImpostazioniXFoil& settings, const std::filesystem::path& starter,
                      const CXFoilRunFolder& folder, const std::vector<std::string>& extraArgs,
                      SpawnRequest* request, std::string* error)
{
    std::filesystem::path solver = FindProgram(settings.Eseguibile);
    if (solver.empty()) {
        if (error)
            *error = settings.Eseguibile + ": " + std::strerror(ENOENT);
        return false;
    }
    std::error_code ec;
    SpawnRequest r;
    r.program = "/bin/sh";
    // Both paths are made absolute because the child starts in the run folder, where a relative
    // path would name something else.
    r.args = {std::filesystem::absolute(starter, ec).string(), std::filesystem::absolute(solver, ec).string()};
    r.args.insert(r.args.end(), extraArgs.begin(), extraArgs.end());
    r.workingDir = folder.Path();
    r.tag = kXFoilProcessTag;
    std::string preload = XFoilPreloadLibrary().string();
    // The loader splits its list at blanks and colons: such a path cannot be given.
    if (!preload.empty() && preload.find_first_of(" :") == std::string::npos) {
        // Libraries the environment already preloads are kept, but after ours: the loader takes a
        // symbol from the first library that has it.
        const char* theirs = getenv("LD_PRELOAD");
        if (theirs && *theirs)
            preload += std::string(" ") + theirs;
        r.setEnv.emplace_back("LD_PRELOAD", preload);
    }
    // The Fortran runtime holds a file's output back in blocks: unbuffered, what the solver
    // prints reaches its output file line by line, and a solver still printing is seen to be
    // working.
    r.setEnv.emplace_back("GFORTRAN_UNBUFFERED_PRECONNECTED", "y");
    *request = std::move(r);
    return true;
}

bool StartXFoilSession(std::shared_ptr<CXFoilConsole>* console)
{
    XFoilWaitLimits limits;
    limits.timeLimit = std::chrono::seconds(30);
    return StartXFoilSession(console, limits);
}

bool StartXFoilSession(std::shared_ptr<CXFoilConsole>* console, const XFoilWaitLimits& limits)
{
    console->reset();
    CloseXFoilProcesses();

    const std::filesystem::path runCmd = XFoilRunCmdFile();
    if (access(runCmd.c_str(), R_OK) != 0) {
        ReportFileException(runCmd.string(), FileCauseFromErrno(errno));
        return false;
    }
    CDialImpostazioniXFoil settings;
    settings.LoadSettings();
    std::string error;
    int code = 0;
    // Until the console adopts it, this pointer owns the folder. An early return before that
    // destroys it, which finishes the run as failed.
    std::unique_ptr<CXFoilRunFolder> folder = CXFoilRunFolder::Create(&error, &code);
    if (!folder) {
        ReportStartFailure(code, error);
        return false;
    }
    SpawnRequest request;
    if (!MakeXFoilRequest(settings, runCmd, *folder, {}, &request, &error)) {
        ReportStartFailure(ENOENT, error);
        return false;
    }
    const std::filesystem::path output = *folder / "XFoil.out";
    std::shared_ptr<CXFoilConsole> c = CXFoilConsole::Start(request, output, &error, &code);
    if (!c) {
        ReportStartFailure(code, error);
        return false;
    }
    c->AdoptRunFolder(std::move(folder));
    g_consoles.erase(std::remove_if(g_consoles.begin(), g_consoles.end(),
                                    [](const auto& w) { return w.expired(); }),
                     g_consoles.end());
    // The console must be listed before the wait, since WaitXFoilPrompt watches the newest entry
    // of g_consoles.
    g_consoles.push_back(c);

    XFoilWaitResult waited = WaitXFoilPrompt(1000, 200, limits);
    if (waited != XFoilWaitResult::Ready) {
        c->MarkFailed();
        c->End();
        // A cancelled wait or a quitting application ends the session without a message.
        if (waited == XFoilWaitResult::Ended || waited == XFoilWaitResult::TimedOut)
            ReportStartFailure(waited == XFoilWaitResult::Ended ? ECHILD : ETIMEDOUT,
                               settings.Eseguibile + ": " + (waited == XFoilWaitResult::Ended
                                                                 ? "ended before its prompt"
                                                                 : "no prompt in time"));
        return false;
    }
    // The answer to this ENTER must be in before the caller types, or its prompt would be taken
    // for the answer to the caller's first command.
    SendXFoilCommand(c, "", true);
    if (WaitXFoilPrompt(0, 50, limits) == XFoilWaitResult::Ended) {
        c->MarkFailed();
        c->End();
        ReportStartFailure(ECHILD, settings.Eseguibile + ": ended before its prompt");
        return false;
    }
    *console = c;
    return true;
}

bool TypeXFoilCommand(const std::shared_ptr<CXFoilConsole>& console, const std::string& command, bool enter)
{
    if (!console || !console->Exists())
        return false;
    std::string text = command;
    // ENTER is a token within the text, so an empty command with `enter` set types just that key,
    // as StartXFoilSession does after the first prompt.
    if (enter)
        text += "<ENTER>";
    CKeystrokeSender sender(text);
    sender.SetTargetWindow(console);
    bool ok = sender.Send();
    if (!ok)
        ReportText(MessageKind::Error, MessageButtons::Ok, "Problema invio comando " + command);
    return ok;
}

bool SendXFoilCommand(const std::shared_ptr<CXFoilConsole>& console, const std::string& command, bool enter)
{
    return TypeXFoilCommand(console, command, enter);
}

// Polls the last line of the newest session's output. Each round tests the prompt before the
// cancel, the solver's end, the time limit and the pump, in that order, so a prompt that has
// arrived wins over all of them. The limit counts from the call and includes the initial delay.
XFoilWaitResult WaitXFoilPrompt(int initialDelayMs, int pollDelayMs, const XFoilWaitLimits& limits)
{
    const auto start = Clock::now();
    const std::filesystem::path file = XFoilOutputFile();
    const std::shared_ptr<CXFoilConsole> console = CurrentConsole();
    const int poll = std::max(pollDelayMs, 10);
    auto ready = [&] { return FreshOutput(console, file) && EndsWith(ReadTextFile(file, false), kXFoilPrompt); };
    bool seen = false;
    if (initialDelayMs > 0) {
        const auto until = start + milliseconds(initialDelayMs);
        // Each sleep here is at most 50 ms, so a prompt arriving after 120 ms ends a 1000 ms delay
        // at about 150 ms. `seen` spares the main loop a second read of the file.
        while (!(seen = ready()) && Clock::now() < until && !(console && !console->Exists()))
            std::this_thread::sleep_for(milliseconds(std::min(poll, 50)));
    }
    for (;;) {
        if (seen || ready())
            return XFoilWaitResult::Ready;
        if (limits.cancel && limits.cancel())
            return XFoilWaitResult::Cancelled;
        // The solver may print its prompt and exit between the two tests, so the output is checked
        // once more before the session counts as ended.
        if (console && !console->Exists())
            return ready() ? XFoilWaitResult::Ready : XFoilWaitResult::Ended;
        if (Clock::now() - start >= limits.timeLimit)
            return XFoilWaitResult::TimedOut;
        if (!PumpAndSleep(poll))
            return XFoilWaitResult::Quit;
    }
}

// Reads from near the end, so polling a growing file stays cheap. One trailing line end is
// dropped, then the text after the last newline still left is returned: ab, CR LF, cd, CR LF gives
// cd. A prompt has no line end and comes back whole, with its blanks.
std::string ReadTextFile(const std::filesystem::path& file, bool report)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (report)
            ReportFileException(file.string(), FileCauseFromErrno(errno ? errno : ENOENT));
        return {};
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A 1000-byte file is read from offset 745 and a 100-byte one from 0. A last line longer than
    // the window comes back without its start.
    const std::streamoff from = std::max<std::streamoff>(0, size - 255);
    in.seekg(from);
    std::string tail(static_cast<size_t>(size - from), '\0');
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    // gcount tells what was really read, which can be less if the file shrank after its size was
    // taken.
    tail.resize(static_cast<size_t>(in.gcount()));
    if (!tail.empty() && tail.back() == '\n')
        tail.pop_back();
    if (!tail.empty() && tail.back() == '\r')
        tail.pop_back();
    size_t nl = tail.rfind('\n');
    return nl == std::string::npos ? tail : tail.substr(nl + 1);
}

// Waits in its first half and reads in its second. An empty `expected` skips the wait and returns
// the file's tail as it stands.
bool WaitFileEndsWith(const std::filesystem::path& file, std::vector<std::string>* lines, const std::string& expected,
                      bool atEnd, const XFoilWaitLimits& limits)
{
    lines->clear();
    if (!expected.empty()) {
        const auto start = Clock::now();
        const std::shared_ptr<CXFoilConsole> console = CurrentConsole();
        for (;;) {
            if (FreshOutput(console, file)) {
                std::string last = ReadTextFile(file, false);
                if (atEnd ? EndsWith(last, expected) : last.find(expected) != std::string::npos)
                    break;
            }
            if (limits.cancel && limits.cancel())
                return false;
            // The solver's end counts only when its own output file is being watched; another file
            // is waited for until the limit. The expected text may have come just before the exit,
            // hence the second read.
            if (console && console->OutputFile() == file && !console->Exists()) {
                std::string last = ReadTextFile(file, false);
                if (!(atEnd ? EndsWith(last, expected) : last.find(expected) != std::string::npos))
                    return false;
                break;
            }
            if (Clock::now() - start >= limits.timeLimit)
                return false;
            if (!PumpAndSleep(250))
                return false;
        }
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ReportFileException(file.string(), FileCauseFromErrno(errno ? errno : ENOENT));
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A 5000-byte file is read from offset 2952, so the oldest line returned may be cut at the
    // front.
    in.seekg(std::max<std::streamoff>(0, size - 2048));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Inserting at the front turns the file's order into newest first.
        lines->insert(lines->begin(), line);
    }
    return true;
}

double ExtractValueAfterLabel(const std::string& text, const std::string& label)
{
    size_t at = text.find(label);
    // find reports an empty label as present at 0, so that case is sorted out here. On this return
    // g_scratch keeps its earlier text.
    if (label.empty() || at == std::string::npos)
        return 0.0;
    // For the label "CL =" in "a = 2 CL = 0.51" the scratch text becomes " 0.51".
    g_scratch = text.substr(at + label.size());
    return ParseLeadingDouble(g_scratch);
}

const std::string& XFoilScratchText()
{
    return g_scratch;
}

// Ends the sessions through their consoles, then whatever children still run under the XFoil tag,
// such as script runs. Entries whose console is already gone are skipped. Afterwards
// CurrentConsole gives null until a new session is listed.
void CloseXFoilProcesses()
{
    for (auto& weak : g_consoles)
        if (auto c = weak.lock())
            c->End(1000);
    g_consoles.clear();
    for (pid_t pid : RunningChildren(kXFoilProcessTag)) {
        CloseProcess(pid, 1000);
        ForgetProcess(pid);
    }
}

// Starts the solver on the script and blocks until it ends or the deadline passes. Each return
// goes through `finish`, which sets a partial result aside and copies the details to `runOut`, so
// the caller gets them after a failure too.
bool RunXFoilBatchScript(const CDialImpostazioniXFoil& settings, const CXFoilRunFolder& folder,
                         const std::filesystem::path& script, int* killed, XFoilScriptRun* runOut,
                         std::chrono::milliseconds limit)
{
    XFoilScriptRun run;
    if (killed)
        *killed = 0;
    auto finish = [&](bool ok) {
        // A run that did not start cannot have written new.dat, so the file is left alone then.
        if (!ok && run.started) {
            std::error_code ec;
            const std::filesystem::path result = folder / kNewSectionFile;
            if (std::filesystem::exists(result, ec))
                std::filesystem::rename(result, folder / (std::string(kNewSectionFile) + ".partial"), ec);
        }
        if (runOut)
            *runOut = run;
        return ok;
    };

    CloseXFoilProcesses();
    const std::filesystem::path runCmd = XFoilRunCmdFile();
    if (access(runCmd.c_str(), R_OK) != 0) {
        ReportFileException(runCmd.string(), FileCauseFromErrno(errno));
        return finish(false);
    }
    std::error_code ec;
    const std::filesystem::path scriptPath = script.is_absolute() ? script : folder.Path() / script;
    if (access(scriptPath.c_str(), R_OK) != 0) {
        ReportFileException(scriptPath.string(), FileCauseFromErrno(errno));
        return finish(false);
    }
    SpawnRequest request;
    std::string error;
    if (!MakeXFoilRequest(settings, runCmd, folder, {std::filesystem::absolute(scriptPath, ec).string()}, &request,
                          &error)) {
        ReportStartFailure(ENOENT, error);
        return finish(false);
    }
    // The script's own redirections write XFoil.out; what the shell itself may say goes there too.
    request.in = StdStream::Null();
    // Appending keeps the shell's messages from cutting off what the script's redirections have
    // written to the same file.
    request.out = StdStream::AppendTo(folder / "XFoil.out");
    request.err = StdStream::Stdout();
    SpawnResult started = SpawnProcess(request);
    if (started.pid <= 0) {
        ReportStartFailure(started.error, started.errorText);
        return finish(false);
    }
    run.started = true;

    // The wait sleeps on the solver's end; it wakes early only to keep the interface painted
    // and, during the first five seconds, to hide the plot window when the script opens one.
    if (limit <= milliseconds(0))
        limit = XFoilScriptTimeLimit(settings);
    const bool hidePlot = settings.Hide2 != 0 && CWindowFinder::HasX11Display();
    const auto begin = Clock::now();
    const auto deadline = begin + limit;
    ProcessStatus status;
    for (;;) {
        const auto now = Clock::now();
        if (now >= deadline)
            break;
        // Rounded up: with 0.4 ms left, rounding down would give a wait of zero and a busy loop
        // until the deadline.
        milliseconds slice = std::chrono::ceil<milliseconds>(deadline - now);
        if (g_pump)
            slice = std::min(slice, milliseconds(100));
        // The plot window can appear at any moment of these five seconds, so the search is
        // repeated about every 50 ms. Later slices last up to 100 ms with a pump, or the whole
        // remaining time without one.
        if (hidePlot && now - begin < std::chrono::seconds(5)) {
            CWindowFinder(kXFoilPlotWindowTitle, "", "", true, true, true).Hide();
            slice = std::min(slice, milliseconds(50));
        }
        if (WaitProcess(started.pid, slice, &status))
            break;
        Pump();
    }
    // The deadline passed before the solver was seen to end. The run stays marked as killed even
    // if the solver exits with status 0 while being closed, so `exited` becomes false and
    // Succeeded fails.
    if (!status.ended) {
        CloseProcess(started.pid, 1000);
        run.killed = true;
        if (killed)
            *killed = 1;
        // Read again before ForgetProcess, to pick up how the closed process ended.
        status = GetProcessStatus(started.pid);
    }
    ForgetProcess(started.pid);
    run.exited = status.exited && !run.killed;
    run.exitCode = status.exitCode;
    run.signal = status.signal;
    return finish(run.Succeeded());
}

}  // namespace velmora

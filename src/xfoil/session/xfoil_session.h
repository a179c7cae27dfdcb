// Starting, driving, watching and ending the outside XFoil solver.
//
// Three ways of running it, each in a private run folder of its own (CXFoilRunFolder) as current
// folder, where its exchange files live, and with the solver program of the XFoil settings
// ("xfoil" on PATH unless set):
// - an interactive session: StartXFoilSession runs it on a console of ours (a pseudo-terminal)
//   whose output is copied to XFoil.out of the session's folder; SendXFoilCommand types command
//   lines into it; WaitXFoilPrompt and WaitFileEndsWith wait for its replies,
//   ExtractValueAfterLabel reads values from them;
// - a script run: RunXFoilBatchScript runs it with a script file as standard input and XFoil.out
//   of the run folder as output, within the fixed maximum time of the XFoil settings;
// - the batch jobs of the polar and Cp runners (xf.sh started with MakeXFoilRequest in their run
//   folder), which use CloseXFoilProcesses and the file helpers.
// The supplied RunCmd.sh (beside the program, in the program folder) starts the solver; it is
// run with an argument vector, never through a command line. The solver runs with the program's
// preload library (libxfoil_nofpe.so), which keeps Debian's build from dying on floating-point
// traps once its graphics are off.
//
// Every start first ends the solver runs this program left running; nothing else is ever ended.
// Waits keep the user interface alive through the installed message pump, have a time limit,
// can be cancelled, and end as soon as the solver has gone. User-interface thread only.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

class CDialImpostazioniXFoil;
class CXFoilConsole;
class CXFoilRunFolder;
struct SpawnRequest;

// XFoil's command prompt, printed without a line end when it waits for a command.
inline constexpr const char* kXFoilPrompt = " c>  ";
inline constexpr const char* kXFoilProcessTag = "xfoil";
// The title of the solver's plot window in Debian's build (the Windows build calls it "PltLib").
inline constexpr const char* kXFoilPlotWindowTitle = "Xplot11";

// Dispatches the window messages that are waiting; false once the application is quitting (the
// pump has posted the quit request again for the main loop).
using XFoilMessagePump = std::function<bool()>;
void SetXFoilMessagePump(XFoilMessagePump pump);
// Runs the installed pump once (true without one); for waits of the callers' own.
bool PumpXFoilMessages();

// XFoil.out of the newest session (empty when no session was started).
std::filesystem::path XFoilOutputFile();
// Files of the program folder.
std::filesystem::path XFoilRunCmdFile();     // RunCmd.sh
std::filesystem::path XFoilBatchFile();      // xf.sh
std::filesystem::path XFoilPreloadLibrary(); // empty when not found

// The request that starts the solver through `starter` (RunCmd.sh or xf.sh of the program
// folder, extra arguments after the solver path) in the run folder. False with the reason in
// `error` when the solver program cannot be found.
bool MakeXFoilRequest(const CDialImpostazioniXFoil& settings, const std::filesystem::path& starter,
                      const CXFoilRunFolder& folder, const std::vector<std::string>& extraArgs,
                      SpawnRequest* request, std::string* error);

// The time a script run is given: the fixed maximum time of the settings ("Timeout", seconds),
// or 60 s when that is below 5 (as the settings dialog stores such a value).
std::chrono::milliseconds XFoilScriptTimeLimit(const CDialImpostazioniXFoil& settings);

struct XFoilWaitLimits;

// Starts a session in a run folder of its own (the console's Folder(): the caller puts the
// files it LOADs there); `console` gets it (null on failure). False with a message shown when the
// solver could not be started, ended, or showed no prompt within the limits (30 s by default).
bool StartXFoilSession(std::shared_ptr<CXFoilConsole>* console);
bool StartXFoilSession(std::shared_ptr<CXFoilConsole>* console, const XFoilWaitLimits& limits);

// Types the command (and ENTER when asked) into the console. False, with the message
// "Problema invio comando <text>" when the console is there but the typing failed, and without
// a message when there is no console or it has gone.
bool SendXFoilCommand(const std::shared_ptr<CXFoilConsole>& console, const std::string& command, bool enter);
bool TypeXFoilCommand(const std::shared_ptr<CXFoilConsole>& console, const std::string& command, bool enter);

enum class XFoilWaitResult { Ready, TimedOut, Cancelled, Ended, Quit };

struct XFoilWaitLimits {
    std::chrono::milliseconds timeLimit{60000};
    std::function<bool()> cancel;  // true to stop waiting
};

// Waits until XFoil.out ends with the prompt, printed after the last command typed into the
// session's console. `pollDelayMs` below 10 is taken as 10. The initial delay is waited only as
// long as the prompt has not arrived.
XFoilWaitResult WaitXFoilPrompt(int initialDelayMs, int pollDelayMs, const XFoilWaitLimits& limits = {});

// Waits (every 250 ms, 30 s unless limited otherwise) until the file's last line ends with
// (`atEnd`) or contains the text, then returns the lines of its last 2048 bytes, newest first.
// False with an empty list after the time limit, a cancel, the end of the session's solver or
// a failed read.
bool WaitFileEndsWith(const std::filesystem::path& file, std::vector<std::string>* lines, const std::string& expected,
                      bool atEnd, const XFoilWaitLimits& limits = {std::chrono::seconds(30), {}});

// The last line of the file's last 255 bytes, without its line end ("" on failure, reported
// when `report` is set).
std::string ReadTextFile(const std::filesystem::path& file, bool report = true);

// The number after the first occurrence of the label (0 when it is absent or no number
// follows); the text after the label is kept in XFoilScratchText().
double ExtractValueAfterLabel(const std::string& text, const std::string& label);
const std::string& XFoilScratchText();

// Ends every solver run and session this program started (and nothing else).
void CloseXFoilProcesses();

struct XFoilScriptRun {
    bool started = false;
    bool killed = false;  // still running at the time limit, then ended
    bool exited = false;  // ended by itself
    int exitCode = -1;
    int signal = 0;
    bool Succeeded() const { return started && !killed && exited && exitCode == 0; }
};

// Runs the script as the solver's standard input in the run folder, output to its XFoil.out, and
// waits for the solver's end at most `limit` (zero: XFoilScriptTimeLimit of the settings); a run
// still going then is ended and `killed` set to 1. A relative script name is a file of the run
// folder (a script filled for this run): never a file of the program folder that another run
// may have left there.
// True only when the solver ended by itself with status 0. After any other end the section file
// the run was to write (new.dat of the run folder) is renamed new.dat.partial, so that no
// partial result is taken for one. The caller finishes the folder.
bool RunXFoilBatchScript(const CDialImpostazioniXFoil& settings, const CXFoilRunFolder& folder,
                         const std::filesystem::path& script, int* killed, XFoilScriptRun* run = nullptr,
                         std::chrono::milliseconds limit = {});

}  // namespace velmora

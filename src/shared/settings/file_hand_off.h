// Handing a file the program has just written to another program.
//
// Programs are started with an argument vector, never through a shell, so no file name can
// change what is run; the program does not wait for them (a detached thread reaps each child).
// - The user's default application for a file: "xdg-open <file>", found on the PATH. The opener
//   is given a moment to say that nothing can open the file: it exits with an error at once
//   when no application takes the file's type.
// - The maker's CAD program, Fenvik: its executable is the setting "Fenvik"/"Eseguibile" of the
//   program's settings file (empty when it is not installed); it is started as
//   "<executable> <file>". A running instance cannot be reached on this platform.
// - Web links: only http and https addresses the program itself gives, through xdg-open.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velmora {

class CFileHandOff {
public:
    // Starts argv[0] (searched on the PATH when it holds no '/') with the arguments; false when
    // it could not be started.
    static bool Launch(const std::vector<std::string>& argv);
    // The same, then waits up to `ms` for the program: false as well when it ends within that
    // time with an error; true when it ends well or is still running.
    static bool LaunchAndWatch(const std::vector<std::string>& argv, int ms);

    // False when the opener could not start or found no application for the file.
    static bool OpenWithDefaultApplication(const std::filesystem::path& file);
    static bool OpenUrl(const std::string& url);

    // The CAD program's executable from the settings; empty unless it names an executable file.
    static std::filesystem::path CadProgramPath();
    static bool StartCadProgram(const std::filesystem::path& cadProgram, const std::filesystem::path& file);
};

}  // namespace velmora

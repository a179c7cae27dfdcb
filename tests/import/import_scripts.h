// The oracle scripts of the import tests (ezdxf and the like), run with the system's Python.
#pragma once

#include <cstdio>
#include <string>

namespace velmora::test {

// What `script` of this folder prints for `args`; its error output goes along only when asked,
// so that a script's warnings never reach a parser of its figures.
inline std::string RunImportScript(const std::string& script, const std::string& args, bool withErrors = false)
{
    const std::string cmd = std::string("'") + VELMORA_PYTHON + "' '" + VELMORA_SOURCE_DIR + "/tests/import/" + script
        + "' " + args + (withErrors ? " 2>&1" : " 2>/dev/null");
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

}  // namespace velmora::test

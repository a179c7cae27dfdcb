// What the reader fuzz targets share: a reporter that shows nothing and answers with the first
// button, and the input bytes as a file for the readers that take a file name.
//
// Each target defines its entry with VELMORA_FUZZ_ENTRY(Name): a function FuzzName(data, size)
// that the replay test calls over every file of the corpora, and, in the libFuzzer build, the
// fuzzer's own entry calling it.
#pragma once

#include "platform/program_folder.h"
#include "platform/reporter.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace velmora::fuzz {

class SilentReporter : public Reporter {
public:
    Answer Report(const Message& message) override { return FirstButtonAnswer(message.buttons); }
};

// A folder of this process's own, under /dev/shm when there is one.
inline const std::filesystem::path& ScratchFolder()
{
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::filesystem::path f = base / ("velmora-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f, ec);
        // What a reader writes beside the program (Formati.ini of a panel) stays in here too.
        SetProgramFolder(f);
        return f;
    }();
    return folder;
}

// The bytes as the file `name` in the scratch folder (replaced each time).
inline std::filesystem::path AsFile(const std::uint8_t* data, std::size_t size, const std::string& name)
{
    const std::filesystem::path file = ScratchFolder() / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size)
{
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

}  // namespace velmora::fuzz

#ifdef VELMORA_LIBFUZZER
#define VELMORA_FUZZ_ENTRY(Name)                                                               \
    int Fuzz##Name(const std::uint8_t* data, std::size_t size);                                \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)         \
    {                                                                                          \
        velmora::fuzz::SilentReporter silent;                                                  \
        velmora::ScopedReporter scope(silent);                                                 \
        return Fuzz##Name(data, size);                                                         \
    }                                                                                          \
    int Fuzz##Name(const std::uint8_t* data, std::size_t size)
#else
#define VELMORA_FUZZ_ENTRY(Name) int Fuzz##Name(const std::uint8_t* data, std::size_t size)
#endif

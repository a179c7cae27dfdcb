// A temporary program folder with its panels folder, every report recorded.
#pragma once

#include "panels/pannello.h"
#include "shared/settings/ini_file.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora::test {

// GoogleTest builds a new fixture object for each test, so neither the folder nor the recorded
// reports carry over to the next one.
class PanelFolderTest : public ::testing::Test {
protected:
    // A derived fixture that overrides SetUp has to call this one, because directory_iterator in
    // PanelFiles throws when the folder is missing.
    void SetUp() override { std::filesystem::create_directories(Panels()); }

    std::filesystem::path Panels() const { return m_program.Path() / "Panels"; }
    std::filesystem::path PanFile(const std::string& name) const { return Panels() / (name + ".pan"); }
    void WritePan(const std::string& name, const std::string& text) const
    {
        WriteFileBytes(PanFile(name), text);
    }
    std::string ReadPan(const std::string& name) const { return ReadFileBytes(PanFile(name)); }
    // The program's settings file.
    void WriteSettings(const std::string& text) const
    {
        // Only the file name of the default path is used, so the settings land in the temporary
        // folder.
        WriteFileBytes(m_program.Path() / CIniFile::DefaultFileName().filename(), text);
    }
    std::vector<std::string> PanelFiles() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(Panels()))
            names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order; sorting lets tests compare with a literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempProgramFolder m_program;
    RecordingReporter m_reporter;
};

} // namespace velmora::test

// The archive of the panel benchmarks: a temporary program folder (the panels read their
// settings files there), every report recorded, and a real archive holding two public sections,
// open for the life of the program.
#pragma once

#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace velmora::bench {

struct PanelArchive {
    test::TempProgramFolder program;
    test::RecordingReporter quiet;
    test::TempDir dir { "velmora-bench" };
    CDatabase db;
    std::vector<std::string> names; // of the sections, in the order of the files
    bool open = false;

    // Files under the shared airfoils folder.
    explicit PanelArchive(std::initializer_list<const char*> sectionFiles)
    {
        const auto file = dir / "Velmora.mdb";
        open = CreateEmptyArchive(file, test::OutputDir() / "archive" / "schema.sql")
            && OpenAccessDatabase(&db, file);
        if (!open)
            return;
        g_pDatabase = &db;
        for (const char* f : sectionFiles) {
            CProfilo s;
            s.ReadDatFile(test::SharedTestDataDir() / "airfoils" / f, false, true, false);
            s.Save(-1, -1, &db);
            names.push_back(s.m_name);
        }
    }
};

} // namespace velmora::bench

// links: velmora_archive velmora_test_support
//
// Section libraries: importing a library of 1,000 sections (60 points each) with 2,000 polars
// of 43 points into an empty archive, in its one transaction; reading the whole of
// testIndexCodesV1997.mdb through libmdb; converting an archive of the older schema with
// 10,000 polars of 43 points.
#include "archive/db_conversion.h"
#include "archive/libraries.h"
#include "archive/mdb_reader.h"
#include "platform/reporter.h"
#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Every question answered with its first button (Yes: the polars too).
class Silent : public velmora::Reporter {
public:
    velmora::Answer Report(const velmora::Message& m) override { return velmora::FirstButtonAnswer(m.buttons); }
};

fs::path Schema()
{
    return velmora::test::OutputDir() / "archive" / "schema.sql";
}

// Runs every statement in the string and stops at the first that fails; the error text is dropped
// and only success or failure comes back.
bool Exec(CDatabase& db, const std::string& sql)
{
    return sqlite3_exec(db.Handle(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A library file of `sections` sections with two polars each.
bool MakeLibrary(const fs::path& file, int sections)
{
    CDatabase db;
    // The file has to exist with its schema before it is opened, and the short circuit skips the
    // opening when the creation fails.
    if (!CreateEmptyArchive(file, Schema()) || !OpenAccessDatabase(&db, file))
        return false;
    // The transaction begun here stays open until the COMMIT at the end. For 1,000 sections it
    // spans 149,000 inserts (1,000 sections, 60,000 points, 2,000 headers, 86,000 polar points),
    // which would otherwise each commit on their own.
    bool ok = Exec(db, "BEGIN; INSERT INTO Variabili VALUES ('CodiceLibreria', '3'); "
                       "INSERT INTO Variabili VALUES ('NomeLibreria', 'Banco');");
    sqlite3_stmt* section = nullptr;
    sqlite3_stmt* point = nullptr;
    sqlite3_stmt* header = nullptr;
    sqlite3_stmt* polar = nullptr;
    // Each insert is prepared once and bound again per row. If preparing fails the statement stays
    // null, and stepping it does not return SQLITE_DONE, so the failure shows up through ok.
    sqlite3_prepare_v2(db.Handle(), "INSERT INTO Velmora (Id, Nome) VALUES (?, ?)", -1, &section, nullptr);
    sqlite3_prepare_v2(db.Handle(), "INSERT INTO Coordinate VALUES (?, ?, ?, ?)", -1, &point, nullptr);
    sqlite3_prepare_v2(db.Handle(), "INSERT INTO PolariHeader (Id, Fk_Id_Profilo, Re, NoMod) VALUES (?, ?, ?, 1)", -1,
                       &header, nullptr);
    sqlite3_prepare_v2(db.Handle(), "INSERT INTO PolariCoordinate VALUES (?, ?, ?, ?, ?)", -1, &polar, nullptr);
    // The first failure sticks: later rows are no longer stepped, but the reset still runs so that
    // the statement can be bound again.
    auto step = [&](sqlite3_stmt* s) {
        ok = ok && sqlite3_step(s) == SQLITE_DONE;
        sqlite3_reset(s);
    };
    for (int id = 1; id <= sections; ++id) {
        sqlite3_bind_int(section, 1, id);
        // The name is a temporary that dies at the end of this line, before the step, so SQLite
        // has to take its own copy.
        sqlite3_bind_text(section, 2, ("Banco " + std::to_string(id)).c_str(), -1, SQLITE_TRANSIENT);
        step(section);
        for (int flag = 0; flag < 2; ++flag)
            for (int i = 0; i < 30; ++i) {
                // Thirty points make 29 intervals, so x runs from 0 to 100 with both ends
                // included.
                const double x = 100.0 * i / 29;
                sqlite3_bind_int(point, 1, id);
                sqlite3_bind_int(point, 2, flag);
                sqlite3_bind_double(point, 3, x);
                // Zero at both ends, so the two surfaces meet there. At x = 25 the formula gives
                // 0.4 * 5 * 0.75 = 1.5, positive for flag 0 and negative for flag 1.
                sqlite3_bind_double(point, 4, (flag ? -1 : 1) * 0.4 * std::sqrt(x) * (1 - x / 100));
                step(point);
            }
        for (int k = 0; k < 2; ++k) {
            // Gives each polar its own id: section 1 takes 2 and 3, section 2 takes 4 and 5.
            const int polarId = 2 * id + k;
            sqlite3_bind_int(header, 1, polarId);
            sqlite3_bind_int(header, 2, id);
            sqlite3_bind_int(header, 3, 100 + 100 * k);
            step(header);
            for (int a = 0; a < 43; ++a) {
                sqlite3_bind_int(polar, 1, polarId);
                sqlite3_bind_int(polar, 2, a);
                // Whole numbers derived from the row index, so the data is the same in every run:
                // a = 42 stores 4200, 92 and -42.
                sqlite3_bind_int(polar, 3, 100 * a);
                sqlite3_bind_int(polar, 4, 50 + a);
                sqlite3_bind_int(polar, 5, -a);
                step(polar);
            }
        }
    }
    // Must come before the close, since SQLite does not fully close a connection that still has
    // live statements. Finalizing a null one does nothing.
    for (auto* s : {section, point, header, polar})
        sqlite3_finalize(s);
    // Skipped after any failure; SQLite then rolls the open transaction back when the connection
    // closes.
    ok = ok && Exec(db, "COMMIT");
    CloseDatabase(&db);
    return ok;
}

void BM_ImportLibrary(benchmark::State& state)
{
    Silent silent;
    // Silent is declared first, so it outlives the scope that makes it the reporter.
    velmora::ScopedReporter quiet(silent);
    velmora::test::TempDir dir("velmora-bench");
    // Made once before the loop; every round imports the same file.
    if (!MakeLibrary(dir / "lib.mdb", 1000)) {
        state.SkipWithError("library not made");
        return;
    }
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new name each round, so that the import meets an empty archive and not the sections of
        // the round before.
        const fs::path archive = dir / ("archive" + std::to_string(run++) + ".mdb");
        CDatabase db;
        if (!CreateEmptyArchive(archive, Schema()) || !OpenAccessDatabase(&db, archive)) {
            state.SkipWithError("archive not made");
            return;
        }
        state.ResumeTiming();
        if (velmora::ImportLibrary(db, dir / "lib.mdb") != velmora::ImportResult::Imported)
            state.SkipWithError("import failed");
        // Closing and deleting stay out of the measured time. The close comes first because some
        // platforms refuse to delete an open file.
        state.PauseTiming();
        CloseDatabase(&db);
        fs::remove(archive);
        state.ResumeTiming();
    }
    state.counters["sections"] = 1000;
}
// The count is fixed at three rounds, so the benchmark does not search for one itself and repeat
// the costly untimed setup.
BENCHMARK(BM_ImportLibrary)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadAccessFile(benchmark::State& state)
{
    const fs::path file = velmora::test::SharedTestDataDir() / "mdb" / "testIndexCodesV1997.mdb";
    size_t rows = 0;
    for (auto _ : state) {
        // A new reader each round, so nothing read earlier is reused.
        velmora::CMdbFile mdb;
        std::string error;
        if (!mdb.Read(file, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // Starts again each round, so the counter holds the rows of one reading.
        rows = 0;
        for (const auto& t : mdb.Tables())
            rows += t.rows.size();
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ReadAccessFile)->Unit(benchmark::kMillisecond);

// Ignores all progress and never asks to cancel, so drawing and user input play no part in the
// timing.
class NoProgress : public velmora::IConversionProgress {
public:
    void Status(const std::string&) override {}
    void Position(int) override {}
    bool Cancelled() const override { return false; }
};

void BM_ConvertOldArchive(benchmark::State& state)
{
    Silent silent;
    velmora::ScopedReporter quiet(silent);
    velmora::test::TempDir dir("velmora-bench");
    const fs::path schemaFile = dir / "VelmoraV2_1Schema.mdb";
    // The conversion gets a copy in the temporary folder, so all four paths it is given lie there
    // and the build output is left alone.
    fs::copy_file(velmora::test::OutputDir() / "archive" / "VelmoraV2_1Schema.mdb", schemaFile);
    // The old archive: 2,000 sections, five polars each.
    const fs::path old = dir / "old.mdb";
    {
        sqlite3* db = nullptr;
        sqlite3_open(old.c_str(), &db);
        // The recursive queries count up rows, and the joins without a condition pair every row
        // with every other: 2,000 sections by 5 values of Re (100 to 300) by 43 points make
        // 430,000 rows in Polari.
        std::string sql = "BEGIN; CREATE TABLE Velmora (Id INTEGER PRIMARY KEY, Nome TEXT); "
                          "CREATE TABLE Coordinate (Fk_Id_Profilo, FlagSopraSotto, X, Y); "
                          "CREATE TABLE Librerie (Codice, Nome, DataImportazione); "
                          "CREATE TABLE PolariCalcolate (Fk_Id_Profilo, Re); "
                          "CREATE TABLE Polari (Fk_Id_Profilo, Re, Alfa, CL, CD, CM); "
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                          "INSERT INTO Velmora SELECT i, 'S' || i FROM n; "
                          "WITH RECURSIVE k(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM k WHERE j < 4) "
                          "INSERT INTO PolariCalcolate SELECT Id, 100 + 50 * j FROM Velmora, k; "
                          "WITH RECURSIVE a(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM a WHERE x < 42) "
                          "INSERT INTO Polari SELECT Fk_Id_Profilo, Re, x, 100 * x, 50 + x, -x FROM PolariCalcolate, a; "
                          "COMMIT;";
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            // The message belongs to the connection, so it is read before the close.
            state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_close(db);
            return;
        }
        sqlite3_close(db);
    }
    NoProgress progress;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path archive = dir / "Velmora.mdb";
        // Each round needs an archive in the old schema, so old.mdb, which is never converted
        // itself, is copied over whatever the last round left.
        fs::copy_file(old, archive, fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        // Built after the timer resumes, so the construction counts along with the run.
        velmora::CDbConversion conversion({schemaFile, dir / "VelmoraNew.mdb", dir / "VelmoraBackup.mdb", archive},
                                          progress);
        conversion.backup = false;
        if (conversion.Run() != velmora::ConversionResult::Converted)
            state.SkipWithError("conversion failed");
    }
    // A constant that follows from the SQL above (2,000 sections by 5); it has to be changed
    // together with it.
    state.counters["polars"] = 10000;
}
BENCHMARK(BM_ConvertOldArchive)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();

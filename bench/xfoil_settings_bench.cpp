// links: velmora_xfoil
// Saving and loading the XFoil settings (section [XFoil], 20 keys) in a settings file of the size
// the program keeps: one call of the settings file per key, as every key was written and read
// before, against the settings holder's batched save and load (one read, one replacement).
#include "shared/settings/ini_file.h"
#include "xfoil/ini_settings_store.h"
#include "xfoil/xfoil_settings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using velmora::CDialImpostazioniXFoil;
using velmora::CIniFile;
using velmora::CIniSettingsStore;

// A settings file in a fresh folder beside the bench program's working folder: about 30 sections
// of 8 keys the other dialogs keep, then [XFoil].
class SettingsFile {
public:
    SettingsFile()
    {
        std::string templ = (fs::current_path() / "xfoil-settings-bench-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer; the
        // name it leaves there is the folder's.
        m_folder = mkdtemp(templ.data());
        m_file = m_folder / "velmora.INI";
        std::ofstream out(m_file);
        for (int s = 0; s < 30; ++s) {
            out << "[Sezione" << s << "]\n";
            // The number runs on across the sections, so no two keys get the same value: Sezione0
            // starts at 0 and Sezione29 ends at 239 * 0.25 = 59.75.
            for (int k = 0; k < 8; ++k)
                out << "Chiave" << k << "=" << (s * 8 + k) * 0.25 << "\n";
            out << "\n";
        }
        CIniSettingsStore<CIniFile> store{CIniFile(m_file)};
        CDialImpostazioniXFoil().SaveSettings(store);
    }
    // The benchmarks declare this object before the settings file or store that uses its path, so
    // it is destroyed last. The error code keeps a failed removal from throwing out of the
    // destructor.
    ~SettingsFile()
    {
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    const fs::path& Path() const { return m_file; }

private:
    fs::path m_folder;
    fs::path m_file;
};

// The 20 keys as the holder writes them, one call each.
bool SavePerKey(CIniFile& ini, const CDialImpostazioniXFoil& x)
{
    const char* s = CDialImpostazioniXFoil::kSection;
    // The &= does not short-circuit: after a failed write the remaining keys are still written, so
    // a call makes 20 writes whatever happens, and one failure is enough to return false.
    bool ok = true;
    ok &= ini.WriteInt(s, "Type", x.Type);
    ok &= ini.WriteInt(s, "Hide1", x.Hide1);
    ok &= ini.WriteInt(s, "Hide2", x.Hide2);
    ok &= ini.WriteInt(s, "TipoTimeout", x.TipoTimeout);
    ok &= ini.WriteInt(s, "Timeout", x.Timeout);
    ok &= ini.WriteInt(s, "Rielabora", x.Rielabora);
    ok &= ini.WriteInt(s, "Iterazioni", x.Iterazioni);
    ok &= ini.WriteDouble(s, "PassoAlfa", x.PassoAlfa);
    ok &= ini.WriteDouble(s, "RangeAlfa", x.RangeAlfa);
    ok &= ini.WriteInt(s, "MaxTimeCoord", x.MaxTimeCoord);
    ok &= ini.WriteInt(s, "Startup", x.Startup);
    ok &= ini.WriteInt(s, "Filt", x.Filt);
    ok &= ini.WriteDouble(s, "FiltValue", x.FiltValue);
    ok &= ini.WriteInt(s, "ChiediConfermaPerKill", x.ChiediConfermaPerKill);
    ok &= ini.WriteDouble(s, "NCrit", x.NCrit);
    ok &= ini.WriteDouble(s, "Mach", x.Mach);
    ok &= ini.WriteDouble(s, "VAcc", x.VAcc);
    ok &= ini.WriteInt(s, "PPARN", x.PPARN);
    ok &= ini.WriteInt(s, "PPARNValue", x.PPARNValue);
    ok &= ini.WriteString(s, "Eseguibile", x.Eseguibile);
    return ok;
}

// Reads the same 20 keys as SavePerKey: 13 integers, 6 doubles and one string. Adding them up,
// with the string counted by its length, gives the caller a single value that depends on every
// read; the sum itself means nothing.
double LoadPerKey(const CIniFile& ini)
{
    const char* s = CDialImpostazioniXFoil::kSection;
    double sum = 0;
    for (const char* key : {"Type", "Hide1", "Hide2", "TipoTimeout", "Timeout", "Rielabora", "Iterazioni",
                            "MaxTimeCoord", "Startup", "Filt", "ChiediConfermaPerKill", "PPARN", "PPARNValue"})
        sum += ini.GetInt(s, key, 0);
    for (const char* key : {"PassoAlfa", "RangeAlfa", "FiltValue", "NCrit", "Mach", "VAcc"})
        sum += ini.GetDouble(s, key, 0.0);
    sum += static_cast<double>(ini.GetString(s, "Eseguibile", "").size());
    return sum;
}

void BM_SaveXFoilSettingsOneWritePerKey(benchmark::State& state)
{
    // The library may call this function several times while it looks for a suitable iteration
    // count; every call starts from a fresh file.
    SettingsFile file;
    CIniFile ini(file.Path());
    CDialImpostazioniXFoil settings;
    int i = 0;
    for (auto _ : state) {
        // Runs through 11 to 59, then 10, and round again, so two saves in a row never carry the
        // same settings and each has a real change to store.
        settings.Iterazioni = 10 + (++i % 50);
        if (!SavePerKey(ini, settings))
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_SaveXFoilSettingsOneWritePerKey)->Unit(benchmark::kMillisecond);

void BM_SaveXFoilSettingsBatched(benchmark::State& state)
{
    SettingsFile file;
    CIniSettingsStore<CIniFile> store{CIniFile(file.Path())};
    CDialImpostazioniXFoil settings;
    int i = 0;
    for (auto _ : state) {
        // The same sequence of values as in the benchmark with one write per key, so the two
        // differ only in how the keys reach the file.
        settings.Iterazioni = 10 + (++i % 50);
        if (!settings.SaveSettings(store))
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_SaveXFoilSettingsBatched)->Unit(benchmark::kMillisecond);

void BM_LoadXFoilSettingsOneReadPerKey(benchmark::State& state)
{
    SettingsFile file;
    CIniFile ini(file.Path());
    // The file does not change during the loop, so each pass repeats the same 20 lookups.
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadPerKey(ini));
}
BENCHMARK(BM_LoadXFoilSettingsOneReadPerKey)->Unit(benchmark::kMicrosecond);

void BM_LoadXFoilSettingsBatched(benchmark::State& state)
{
    SettingsFile file;
    const CIniSettingsStore<CIniFile> store{CIniFile(file.Path())};
    // One holder is filled again in each iteration, which keeps its construction out of the
    // timing.
    CDialImpostazioniXFoil settings;
    for (auto _ : state) {
        settings.LoadSettings(store);
        benchmark::DoNotOptimize(settings.Iterazioni);
    }
}
BENCHMARK(BM_LoadXFoilSettingsBatched)->Unit(benchmark::kMicrosecond);

} // namespace

// The stock main is enough here, since each SettingsFile removes its folder when its benchmark
// function returns.
BENCHMARK_MAIN();

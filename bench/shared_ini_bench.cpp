// links: velmora_shared_settings velmora_test_support
// The settings file class on a file of 1,500 keys (15 sections of 100): one batch writing every
// key into a new file, one batch replacing every value of an existing file, and one batch
// reading every key back (each batch reads the file once and writes it at most once).
#include "platform/text_format.h"
#include "shared/settings/ini_file.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace velmora;

constexpr int kSections = 15;
constexpr int kKeysPerSection = 100;

struct Key {
    std::string section;
    std::string key;
};

const std::vector<Key>& Keys()
{
    static const std::vector<Key> keys = [] {
        std::vector<Key> k;
        for (int s = 0; s < kSections; ++s)
            for (int i = 0; i < kKeysPerSection; ++i)
                k.push_back({ StrFormat("Sezione%i", s), StrFormat("Chiave%i", i) });
        return k;
    }();
    return keys;
}

bool WriteAll(CIniFile& ini, double value)
{
    CIniFile::Batch batch(ini);
    for (const Key& k : Keys())
        ini.WriteDouble(k.section, k.key, value);
    return batch.Commit();
}

void BM_BatchWriteNewFile(benchmark::State& state)
{
    test::TempDir dir("velmora-bench");
    CIniFile ini(dir / "Grande.ini");
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(ini.GetFileName());
        state.ResumeTiming();
        if (!WriteAll(ini, 12.5))
            state.SkipWithError("write failed");
    }
    state.counters["keys"] = static_cast<double>(Keys().size());
}
BENCHMARK(BM_BatchWriteNewFile)->Unit(benchmark::kMillisecond);

void BM_BatchReplaceValues(benchmark::State& state)
{
    test::TempDir dir("velmora-bench");
    CIniFile ini(dir / "Grande.ini");
    WriteAll(ini, 0.0);
    double value = 0.0;
    for (auto _ : state)
        if (!WriteAll(ini, value += 1.0))
            state.SkipWithError("write failed");
}
BENCHMARK(BM_BatchReplaceValues)->Unit(benchmark::kMillisecond);

void BM_BatchRead(benchmark::State& state)
{
    test::TempDir dir("velmora-bench");
    CIniFile ini(dir / "Grande.ini");
    WriteAll(ini, 3.25);
    for (auto _ : state) {
        CIniFile::Batch batch(ini);
        double sum = 0.0;
        for (const Key& k : Keys())
            sum += ini.GetDouble(k.section, k.key, 0.0);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_BatchRead)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Shared pieces of the XFoil control tests: an in-memory settings store, and a program folder
// with the supplied RunCmd.sh and a solver of the test's choosing.
#pragma once

#include "platform/text_format.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "xfoil/session/xfoil_session.h"
#include "xfoil/settings_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace velmora::test {

// Keeps values as the settings file would hold them: texts, integers "%i", reals "%.4lf".
class MemorySettingsStore : public CSettingsStore {
public:
    MemorySettingsStore() : m_previous(SetSettingsStore(this)) {}
    ~MemorySettingsStore() override { SetSettingsStore(m_previous); }

    int GetInt(std::string_view s, std::string_view k, int d) const override
    {
        const std::string* v = Find(s, k);
        return v ? ParseLeadingInt(*v) : d;
    }
    double GetDouble(std::string_view s, std::string_view k, double d) const override
    {
        const std::string* v = Find(s, k);
        return v ? ParseLeadingDouble(*v) : d;
    }
    std::string GetString(std::string_view s, std::string_view k, std::string_view d) const override
    {
        const std::string* v = Find(s, k);
        return v ? *v : std::string(d);
    }
    bool WriteInt(std::string_view s, std::string_view k, int v) override { return Set(s, k, StrFormat("%i", v)); }
    bool WriteDouble(std::string_view s, std::string_view k, double v) override
    {
        return Set(s, k, StrFormat("%.4lf", v));
    }
    bool WriteString(std::string_view s, std::string_view k, std::string_view v) override
    {
        return Set(s, k, std::string(v));
    }

    bool Set(std::string_view s, std::string_view k, std::string v)
    {
        m_values[Key(s, k)] = std::move(v);
        return true;
    }
    const std::string* Find(std::string_view s, std::string_view k) const
    {
        auto it = m_values.find(Key(s, k));
        return it == m_values.end() ? nullptr : &it->second;
    }
    size_t Count() const { return m_values.size(); }

private:
    static std::string Key(std::string_view s, std::string_view k)
    {
        return ToLowerAscii(s) + "/" + ToLowerAscii(k);
    }
    CSettingsStore* m_previous;
    std::map<std::string, std::string> m_values;
};

// A program folder holding the supplied RunCmd.sh; the solver is "xfoil" on PATH unless a fake
// is made.
class XFoilProgramFolder : public TempProgramFolder {
public:
    XFoilProgramFolder()
    {
        std::filesystem::copy_file(OutputDir() / "RunCmd.sh", Path() / "RunCmd.sh");
    }
    ~XFoilProgramFolder() { CloseXFoilProcesses(); }

    // Writes an executable shell script and makes it the solver.
    std::filesystem::path MakeFakeSolver(const std::string& body)
    {
        std::filesystem::path p = Path() / "fake-xfoil";
        Write("fake-xfoil", "#!/bin/sh\n" + body);
        std::filesystem::permissions(p, std::filesystem::perms::owner_all);
        store.Set("XFoil", "Eseguibile", p.string());
        return p;
    }

    MemorySettingsStore store;
};

}  // namespace velmora::test

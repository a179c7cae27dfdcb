// The keys of a .pan file as a table in the order of writing: each entry names its section and
// key, the member it fills, the value a file without the key gives (missing) and the value of a
// new panel (fresh). Steps stand for what is not one key (lists, stations, derived values).
// Reading, writing and the defaults of a new panel all walk the same table.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace velmora {

class CIniText;

class CPanFields {
public:
    using Writer = std::function<bool(CIniText&)>;
    using Reader = std::function<void(const CIniText&)>;

    void Section(const char* name) { m_section = name; }
    void Int(const char* key, int& value, int missing, int fresh);
    void Int(const char* key, int& value, int both) { Int(key, value, both, both); }
    void Real(const char* key, double& value, double missing, double fresh);
    void Real(const char* key, double& value, double both) { Real(key, value, both, both); }
    // A text; a new panel's is empty.
    void Text(const char* key, std::string& value, std::string missing = {});
    // A key that is written and never read.
    void Fixed(const char* key, int value);
    void Step(Writer write, Reader read);

    void ApplyFresh() const;
    void Read(const CIniText& file) const;
    // Stops at the first value that cannot be written, unless told to go on.
    bool Write(CIniText& file, bool stopAtFailure = true) const;

private:
    enum class Type { Int, Real, Text, Fixed, Step };
    struct Field {
        Type type;
        const char* section;
        const char* key;
        void* target;
        double missing;
        double fresh;
        std::string missingText;
        Writer write;
        Reader read;
    };
    std::vector<Field> m_fields;
    const char* m_section = "";
};

} // namespace velmora

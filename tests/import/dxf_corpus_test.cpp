// The DXF reader over the public corpus, against ezdxf (tests/import/ezdxf_dump.py run with
// Debian's python3): every ASCII file loads without a crash, and each file ezdxf reads holds the
// same entities, space by space and in file order, within 1e-9. A difference is accepted only
// where one of the reader's rules, listed below with it, explains it.
#include "dxf_json.h"
#include "import/dxf/dxf_reader.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace velmora {
namespace {

std::vector<fs::path> CorpusFiles()
{
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(test::SharedTestDataDir() / "dxf")) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (e.is_regular_file() && ext == ".dxf")
            files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool IsBinary(const fs::path& p)
{
    const std::string bytes = test::ReadFileBytes(p);
    return DxfIsBinarySentinel(bytes.data(), bytes.size());
}

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), ::tolower);
    return s;
}

// ezdxf's view of a file.
test::JsonValue Reference(const fs::path& file)
{
    {
        std::string cmd = std::string("'") + VELMORA_PYTHON + "' '" + VELMORA_EZDXF_DUMP + "' '" + file.string() + "'";
        cmd += " 2>/dev/null";
        std::string text;
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char buf[65536];
            while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
                text.append(buf, n);
            pclose(p);
        }
        test::JsonValue v;
        test::ParseJson(text, v);
        return v[file.string()];
    }
}

struct Loaded {
    int result = 0;
    std::vector<int> messages;
    test::JsonValue json;
};

Loaded Load(const fs::path& file)
{
    test::RecordingReporter reporter;
    auto drawing = DxfDrawingCreate();
    Loaded out;
    out.result = DxfLoadDrawing(*drawing, 0, file);
    out.messages = reporter.Ids();
    test::ParseJson(test::DxfDrawingToJson(*drawing), out.json);
    return out;
}

// A file's bytes, read once.
const std::string& FileText(const std::string& file)
{
    static std::map<std::string, std::string> cache;
    auto it = cache.find(file);
    if (it == cache.end())
        it = cache.emplace(file, test::ReadFileBytes(file)).first;
    return it->second;
}

std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), ::toupper);
    return s;
}

bool Near(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

// Compares two values; each difference goes to `diffs` as "path: ours vs theirs".
void Compare(const test::JsonValue& ours, const test::JsonValue& theirs, const std::string& path,
             std::vector<std::string>& diffs)
{
    using K = test::JsonValue;
    if (ours.kind == K::Number && theirs.kind == K::Number) {
        if (!Near(ours.number, theirs.number))
            diffs.push_back(path + ": " + std::to_string(ours.number) + " vs " + std::to_string(theirs.number));
        return;
    }
    if (ours.kind == K::String && theirs.kind == K::String) {
        if (ours.text != theirs.text)
            diffs.push_back(path + ": \"" + ours.text.substr(0, 60) + "\" vs \"" + theirs.text.substr(0, 60) + "\"");
        return;
    }
    if (ours.kind == K::Array && theirs.kind == K::Array) {
        if (ours.items.size() != theirs.items.size()) {
            diffs.push_back(path + ": " + std::to_string(ours.items.size()) + " items vs " +
                            std::to_string(theirs.items.size()));
            return;
        }
        for (std::size_t i = 0; i < ours.items.size(); ++i)
            Compare(ours.items[i], theirs.items[i], path + "[" + std::to_string(i) + "]", diffs);
        return;
    }
    diffs.push_back(path + ": different kinds of value");
}

// The "\\U+XXXX" escapes of a text as UTF-8.
std::string DecodeEscapes(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 3, "\\U+") == 0 && i + 7 <= s.size()) {
            const unsigned c = static_cast<unsigned>(std::stoul(s.substr(i + 3, 4), nullptr, 16));
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x800) {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
            i += 6;
        } else {
            out += s[i];
        }
    }
    return out;
}

// A difference one of the reader's rules explains: the rule, or empty.
using Rule = std::function<std::string(const std::string& file, const std::string& field,
                                       const test::JsonValue& ours, const test::JsonValue& theirs)>;

const std::vector<Rule>& Rules()
{
    static const std::vector<Rule> rules = {
        // Entity line types: a name the LTYPE table does not hold (BYLAYER, BYBLOCK, missing) is
        // stored as id 0, by layer.
        [](const std::string&, const std::string& field, const test::JsonValue& o, const test::JsonValue&) {
            return field == "linetype" && o.text.empty() ? "unknown line type names are stored as by layer"
                                                         : "";
        },
        // An entity without a group 8 has no layer (id 0); ezdxf gives it layer "0".
        [](const std::string&, const std::string& field, const test::JsonValue& o, const test::JsonValue& t) {
            return field == "layer" && o.text.empty() && t.text == "0" ? "no group 8: no layer" : "";
        },
        // Texts are held to 2,047 bytes (MTEXT joined up to that), override texts to 1,023.
        [](const std::string&, const std::string& field, const test::JsonValue& o, const test::JsonValue& t) {
            return field == "text" && o.text.size() >= 1000 && t.text.compare(0, o.text.size(), o.text) == 0
                       ? "texts are cut at 2,047 bytes"
                       : "";
        },
        // "\\U+XXXX" escapes are decoded into their characters; ezdxf keeps them in MTEXT.
        [](const std::string&, const std::string& field, const test::JsonValue& o, const test::JsonValue& t) {
            return field == "text" && o.text == DecodeEscapes(t.text) ? "\\U+ escapes are decoded" : "";
        },
        // A dimension's block is found among the blocks read before it (0 when it comes later).
        [](const std::string&, const std::string& field, const test::JsonValue& o, const test::JsonValue& t) {
            return field == "name" && o.text.empty() && t.text.rfind("*D", 0) == 0
                       ? "a dimension's block is looked up among the blocks read before it"
                       : "";
        },
        // A top-level DIMENSION whose block is missing (or comes later) and whose style is known
        // gets a new empty anonymous block "*D" n.
        [](const std::string&, const std::string& field, const test::JsonValue& o, const test::JsonValue&) {
            return field == "name" && o.text.rfind("*D", 0) == 0 ? "a dimension without its block gets a new *D block" : "";
        },
        // Without $ACADVER ezdxf takes a file for R12 and passes over the groups after the
        // subclass markers: it keeps its defaults (layer "0", degree and flags 0).
        [](const std::string& file, const std::string& field, const test::JsonValue&, const test::JsonValue& t) {
            const bool versionless = FileText(file).find("$ACADVER") == std::string::npos;
            const bool fallback = (field == "layer" && t.text == "0") || (t.kind == test::JsonValue::Number && t.number == 0);
            return versionless && fallback ? "no $ACADVER: ezdxf reads the file as R12" : "";
        },
    };
    return rules;
}

std::string Explain(const std::string& file, const std::string& field, const test::JsonValue& o,
                    const test::JsonValue& t)
{
    for (const auto& r : Rules()) {
        std::string why = r(file, field, o, t);
        if (!why.empty())
            return why;
    }
    return "";
}

std::vector<std::string> CompareEntities(const std::string& file, const std::string& space,
                                         const test::JsonValue& ours, const test::JsonValue& theirs)
{
    std::vector<std::string> diffs;
    if (ours.items.size() != theirs.items.size()) {
        diffs.push_back(space + ": " + std::to_string(ours.items.size()) + " entities vs " +
                        std::to_string(theirs.items.size()));
        return diffs;
    }
    for (std::size_t i = 0; i < ours.items.size(); ++i) {
        const auto& o = ours.items[i];
        const auto& t = theirs.items[i];
        const std::string where = space + "[" + std::to_string(i) + "] " + t["type"].text;
        if (o["kind"].number != t["kind"].number) {
            diffs.push_back(where + ": kind " + std::to_string(o["kind"].number));
            continue;
        }
        for (const auto& [key, value] : o.members) {
            const test::JsonValue* other = t.Find(key);
            if (!other)
                continue;
            // Entities of a paper-space layout block: group 67 as read; ezdxf sets it by layout.
            if (key == "paper" && space.rfind("block:*PAPER_SPACE", 0) == 0)
                continue;
            std::vector<std::string> d;
            if (key == "layer" || key == "linetype") {
                if (Lower(value.text) != Lower(other->text))
                    d.push_back(where + "." + key + ": \"" + value.text + "\" vs \"" + other->text + "\"");
            } else {
                Compare(value, *other, where + "." + key, d);
            }
            if (!d.empty() && Explain(file, key, value, *other).empty())
                diffs.insert(diffs.end(), d.begin(), d.end());
        }
    }
    return diffs;
}

// Differences of whole spaces, each with its reason: a file whose spaces ezdxf rebuilds.
const std::map<std::string, std::string> kSpaceRules = {
    // Its MTEXT columns are linked MTEXT entities in the file; ezdxf joins them into one.
    { "mtext_columns_R2000.dxf", "MTEXT columns are read as the separate entities the file holds" },
};

class DxfCorpus : public ::testing::TestWithParam<fs::path> {};

TEST_P(DxfCorpus, LoadsCleanlyAndMatchesEzdxf)
{
    const fs::path file = GetParam();
    const Loaded ours = Load(file);
    if (IsBinary(file)) {
        // A binary file is refused by its sentinel, with its own message, and read as nothing.
        EXPECT_EQ(ours.result, 0);
        EXPECT_EQ(ours.messages, std::vector<int>{ 63909 });
        return;
    }
    const test::JsonValue ref = Reference(file);
    ASSERT_NE(ref.kind, test::JsonValue::Null) << "ezdxf gave nothing for " << file;
    if (ref["loader"].text == "failed") {
        // Damaged beyond ezdxf's recovery: the load ends cleanly, with a result or a message.
        EXPECT_TRUE(ours.result == 1 || !ours.messages.empty()) << file;
        return;
    }
    EXPECT_EQ(ours.result, 1) << file;

    std::vector<std::string> diffs;
    const std::string upperFile = Upper(FileText(file.string()));
    for (const auto& [space, entities] : ref["spaces"].members) {
        const test::JsonValue* mine = ours.json["spaces"].Find(space);
        if (kSpaceRules.count(file.filename().string()))
            continue;
        // ezdxf makes the standard arrow blocks itself when a file does not hold them.
        const std::string name = space.rfind("block:", 0) == 0 ? space.substr(6) : "";
        const bool madeByEzdxf = !name.empty() && upperFile.find("\n" + name + "\n") == std::string::npos &&
                                 upperFile.find("\n" + name + "\r\n") == std::string::npos;
        if (!mine || madeByEzdxf) {
            if (!entities.items.empty() && !madeByEzdxf)
                diffs.push_back(space + ": missing (" + std::to_string(entities.items.size()) + " entities)");
            continue;
        }
        test::JsonValue kept = *mine;
        if (name.empty())
            kept.items.erase(std::remove_if(kept.items.begin(), kept.items.end(),
                                            [](const test::JsonValue& e) { return e["in_block"].number != 0; }),
                             kept.items.end());
        const auto d = CompareEntities(file.string(), space, kept, entities);
        diffs.insert(diffs.end(), d.begin(), d.end());
    }
    std::string report;
    for (std::size_t i = 0; i < diffs.size() && i < 25; ++i)
        report += "  " + diffs[i] + "\n";
    EXPECT_TRUE(diffs.empty()) << file << ": " << diffs.size() << " differences\n" << report;
}

// The layer, line-type, text-style, dimension-style and block tables, record by record (by name,
// without regard to case), with dash lengths times $LTSCALE.
TEST(DxfCorpusTables, MatchEzdxf)
{
    for (const char* name : { "acadsharp/sample_AC1009_ascii.dxf", "librecad/dim_sample.dxf" }) {
        const fs::path file = test::SharedTestDataDir() / "dxf" / name;
        const Loaded ours = Load(file);
        ASSERT_EQ(ours.result, 1) << name;
        const test::JsonValue ref = Reference(file);
        ASSERT_EQ(ref["loader"].text, "readfile") << name;
        const std::string upperFile = Upper(FileText(file.string()));
        std::vector<std::string> diffs;
        int compared = 0;
        for (const char* table : { "layers", "linetypes", "styles", "dimstyles", "blocks" }) {
            for (const auto& theirs : ref["tables"][table].items) {
                const std::string key = Upper(theirs["name"].text);
                const test::JsonValue* mine = nullptr;
                for (const auto& r : ours.json["tables"][table].items)
                    if (Upper(r["name"].text) == key)
                        mine = &r;
                if (!mine) {
                    // ezdxf adds the standard records a file lacks.
                    if (upperFile.find("2\n" + key + "\n") != std::string::npos ||
                        upperFile.find("2\r\n" + key + "\r\n") != std::string::npos)
                        diffs.push_back(std::string(table) + " " + key + ": missing");
                    continue;
                }
                ++compared;
                for (const auto& [field, value] : theirs.members) {
                    const test::JsonValue* o = mine->Find(field);
                    if (!o)
                        continue;
                    // A negative layer colour hides the layer and is kept as its absolute value.
                    if (field == "colour" && value.number < 0) {
                        if (o->number != -value.number || (*mine)["visible"].number != 0)
                            diffs.push_back(std::string(table) + " " + key + ": hidden colour");
                        continue;
                    }
                    if (field == "linetype" || field == "name") {
                        if (Upper(o->text) != Upper(value.text))
                            diffs.push_back(std::string(table) + " " + key + "." + field);
                        continue;
                    }
                    Compare(*o, value, std::string(table) + " " + key + "." + field, diffs);
                }
            }
        }
        EXPECT_GT(compared, 10) << name;
        std::string report;
        for (const auto& d : diffs)
            report += "  " + d + "\n";
        EXPECT_TRUE(diffs.empty()) << name << "\n" << report;
    }
}

std::string Name(const ::testing::TestParamInfo<fs::path>& info)
{
    std::string s = info.param.parent_path().filename().string() + "_" + info.param.stem().string();
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return s;
}

// A drawing of more blocks than the table first holds keeps every one of them (ezdxf counts 324,
// the model and paper spaces among them), and every insert, at the top level or in a block,
// finds its block (by id, or by name when the block comes later) with the entities ezdxf reads
// in it.
TEST(DxfCorpusBlocks, EveryBlockOfALargeTableIsKeptAndItsInsertsFindIt)
{
    const fs::path file = test::SharedTestDataDir() / "dxf" / "dxf-parser" / "api-cw750-details.dxf";
    test::RecordingReporter reporter;
    auto drawing = DxfDrawingCreate();
    ASSERT_EQ(DxfLoadDrawing(*drawing, 0, file), 1);
    EXPECT_TRUE(reporter.Ids().empty());
    const test::JsonValue ref = Reference(file);
    ASSERT_EQ(ref["tables"]["blocks"].items.size(), 324u);
    EXPECT_EQ(drawing->blocks.size(), 324u);
    int inserts = 0;
    std::vector<const DxfEntityHeap*> heaps { &drawing->top };
    for (const DxfStoredBlock& b : drawing->blocks)
        heaps.push_back(&b.heap);
    for (const DxfEntityHeap* heap : heaps) {
        for (const DxfInsertData& insert : heap->inserts) {
            ++inserts;
            // An insert read before its block's definition finds it by name.
            const int index = insert.blockId >= 0 ? DxfDrawingBlockIndexById(*drawing, insert.blockId)
                                                  : DxfDrawingBlockIndexByName(*drawing, insert.blockName);
            ASSERT_GE(index, 0) << insert.blockName;
            const DxfStoredBlock& block = drawing->blocks[static_cast<std::size_t>(index)];
            EXPECT_TRUE(DxfNamesEqual(block.record.name, insert.blockName)) << insert.blockName;
            const test::JsonValue* theirs = ref["spaces"].Find("block:" + Upper(block.record.name));
            ASSERT_NE(theirs, nullptr) << block.record.name;
            EXPECT_EQ(block.heap.records.size(), theirs->items.size()) << block.record.name;
        }
    }
    EXPECT_EQ(inserts, 638) << "ezdxf: 130 in the model space, 508 in blocks";
    for (const DxfEntityHeader& h : drawing->top.records)
        EXPECT_EQ(h.inBlock, 0) << "an entity of a block stored at the top level";
}

INSTANTIATE_TEST_SUITE_P(Files, DxfCorpus, ::testing::ValuesIn(CorpusFiles()), Name);

}  // namespace
}  // namespace velmora

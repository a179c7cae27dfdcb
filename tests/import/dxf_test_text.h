// Small DXF texts for the reader's tests, written pair by pair.
#pragma once

#include "import/dxf/dxf_reader.h"
#include "support/recording_reporter.h"

#include <string>
#include <utility>
#include <vector>

namespace velmora::test {

using DxfPairs = std::vector<std::pair<int, std::string>>;

// The pairs as DXF lines with the given line end.
inline std::string DxfText(const DxfPairs& pairs, const std::string& end = "\n")
{
    std::string out;
    for (const auto& [code, value] : pairs)
        out += std::to_string(code) + end + value + end;
    return out;
}

inline DxfPairs Concat(std::initializer_list<DxfPairs> parts)
{
    DxfPairs out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A file of the given sections' pairs, ended by EOF.
inline std::string DxfFile(std::initializer_list<DxfPairs> sections)
{
    DxfPairs all;
    for (const auto& s : sections)
        all.insert(all.end(), s.begin(), s.end());
    all.push_back({ 0, "EOF" });
    return DxfText(all);
}

inline DxfPairs Section(const std::string& name, const DxfPairs& body)
{
    DxfPairs out = { { 0, "SECTION" }, { 2, name } };
    out.insert(out.end(), body.begin(), body.end());
    out.push_back({ 0, "ENDSEC" });
    return out;
}

inline DxfPairs Table(const std::string& name, const std::vector<DxfPairs>& records)
{
    DxfPairs out = { { 0, "TABLE" }, { 2, name }, { 70, std::to_string(records.size()) } };
    for (const auto& r : records) {
        out.push_back({ 0, name });
        out.insert(out.end(), r.begin(), r.end());
    }
    out.push_back({ 0, "ENDTAB" });
    return out;
}

struct DxfLoadResult {
    int result = 0;
    DxfDrawingHandle drawing;
    std::vector<int> messages;
    std::vector<int> progress;
};

// Loads the text from memory with a recording reporter that answers with `answers` in turn.
inline DxfLoadResult LoadDxfText(const std::string& text, std::vector<Answer> answers = {},
                                 const DxfStoreLimits* limits = nullptr)
{
    RecordingReporter reporter;
    for (Answer a : answers)
        reporter.QueueAnswer(a);
    DxfLoadResult out;
    out.drawing = DxfDrawingCreate();
    if (limits)
        out.drawing->limits = *limits;
    out.result = DxfLoadDrawingFromMemory(*out.drawing, 0, text.data(), text.size(),
                                          [&](int p) { out.progress.push_back(p); });
    out.messages = reporter.Ids();
    return out;
}

}  // namespace velmora::test

// The DXF store as JSON in the shape of ezdxf_dump.py, and a small JSON reader for comparing the
// two, for the DXF reader's tests and the dxf_dump tool.
#pragma once

#include "import/dxf/dxf_store.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::test {

// Spaces "model", "paper" and "block:NAME" (upper case) with their entities in file order
// (arrays turned back to file order), and the tables.
std::string DxfDrawingToJson(const DxfDrawingData& drawing);

struct JsonValue {
    enum Kind { Null, Number, String, Array, Object } kind = Null;
    double number = 0.0;
    std::string text;
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;  // in their order

    const JsonValue* Find(std::string_view key) const;
    const JsonValue& operator[](std::string_view key) const;  // a Null value when missing
};

// Parses JSON text; false (with the offset of the fault) when it is not well formed.
bool ParseJson(std::string_view text, JsonValue& out, std::size_t* errorAt = nullptr);

}  // namespace velmora::test

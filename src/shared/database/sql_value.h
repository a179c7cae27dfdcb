// One value bound to a statement parameter or read from a result column.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

struct CSqlValue {
    std::variant<std::monostate, std::int64_t, double, std::string> value;

    CSqlValue() = default;
    CSqlValue(int v) : value(static_cast<std::int64_t>(v)) {}
    CSqlValue(long v) : value(static_cast<std::int64_t>(v)) {}
    CSqlValue(long long v) : value(static_cast<std::int64_t>(v)) {}
    CSqlValue(double v) : value(v) {}
    CSqlValue(std::string v) : value(std::move(v)) {}
    CSqlValue(const char* v) : value(std::string(v)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(value); }
};

// The archive's schema version ("VersioneDB" in [Variabili]) and how it compares.
//
// The stored text of the current schema is "2.1 ", with its trailing blank, and stays so: other
// programs and library files compare it byte for byte. Here versions compare as version numbers
// (dot-separated whole numbers, blanks ignored), so "10.0" is newer than "2.1" where a text
// comparison would call it older.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The stored text of the schema this program works with.
inline constexpr const char* kCurrentSchemaVersion = "2.1 ";

// The version's numbers ("2.1 " -> {2, 1}); none for a text that is not a version.
std::optional<std::vector<int>> ParseSchemaVersion(std::string_view text);

enum class VersionOrder { Older, Same, Newer, Unreadable };
// How a stored version stands against the current one.
VersionOrder CompareWithCurrentSchema(std::string_view stored);

// A stored text shorter than four characters gets one blank appended (as the program has always
// written it back); `changed` tells whether it must be stored again.
std::string PadStoredVersion(std::string_view stored, bool* changed);

}  // namespace velmora

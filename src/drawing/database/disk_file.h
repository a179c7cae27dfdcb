// Whole-file reading and writing for the stored forms of the drawing database: a file is read
// into memory before its records are, and written through a temporary file that replaces it
// only when every byte is written. Failures show the program's file-error message.
#pragma once

#include <filesystem>
#include <string>

namespace velmora {

class CRecordStream;
class CByteWriter;

// False after the file-error message when the file cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes);
// False after the file-error message when the file cannot be written.
bool WriteWholeFile(const std::filesystem::path& path, const CByteWriter& bytes);

}  // namespace velmora

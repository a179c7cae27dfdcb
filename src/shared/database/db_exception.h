// A failure of the database engine inside the recordset layer. Thrown by the plain operations
// of CDatabase and CMioRecordset and caught by their Safe counterparts, which report it and
// return false; nothing outside the layer ever sees one.
#pragma once

#include <stdexcept>
#include <string>

class CDBException : public std::runtime_error {
public:
    // `code` is the SQLite result code, `origin` the statement that failed (may be empty).
    CDBException(int code, const std::string& message, std::string origin)
        : std::runtime_error(message), m_code(code), m_origin(std::move(origin))
    {
    }

    int Code() const { return m_code; }
    const std::string& Origin() const { return m_origin; }

    // Shows the two texts of the failure (the engine's message, then its state and statement)
    // with the exclamation icon, as the archive reports every database error.
    void Report() const;

private:
    int m_code;
    std::string m_origin;
};

// Reports a memory exhaustion inside the layer ("Memory Exception").
void ReportMemoryException();

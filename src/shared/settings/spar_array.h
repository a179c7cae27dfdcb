// The spar list of a wing panel or rib and its place in an INI-format file.
//
// Owns its spars: removing one or destroying the list deletes them. Layout in the file:
// section "Spars", key "Numero" = the count, then one section "Spar#<i>" per spar in list order
// (see CSpar). Saving a shorter list leaves the sections of a longer earlier one in place; the
// panel files are deleted and rewritten whole by their writer.
#pragma once

#include "shared/settings/spar.h"

#include <memory>
#include <vector>

namespace velmora {

class CIniFile;
class CIniText;

class CSparArray {
public:
    CSparArray() = default;
    CSparArray(const CSparArray&) = delete;
    CSparArray& operator=(const CSparArray&) = delete;
    CSparArray(CSparArray&&) = default;
    CSparArray& operator=(CSparArray&&) = default;

    int GetSize() const { return static_cast<int>(m_spars.size()); }
    CSpar& GetAt(int index);
    const CSpar& GetAt(int index) const;
    CSpar& operator[](int index) { return GetAt(index); }
    const CSpar& operator[](int index) const { return GetAt(index); }

    // Appends a new record copied from the spar; returns its index.
    int Add(const CSpar& spar);
    void RemoveAt(int index);
    void RemoveAll();

    // Replaces the list with the one stored in the file ("Numero" 0 when missing).
    void Load(const CIniFile& file);
    void Load(const CIniText& text);
    // Writes the count and every spar; false when a value could not be written.
    bool Save(CIniFile& file) const;
    bool Save(CIniText& text) const;

    // Spars whose hot wire enters from below (entry field nonzero), and the others.
    void CountByKind(int& withEntry, int& withoutEntry) const;
    // Spars whose computed y at the station (0-2) is greater than y ("above"), and the others.
    void CountByPosition(int& notAbove, int& above, int station, double y) const;
    // For the computed y c and the height h at the station: a spar with y < c + h counts in
    // out4 (entry field nonzero) or out3; one with y > c - h in out2 (nonzero) or out1. A spar
    // can count in both pairs.
    void CountCrossing(int& out1, int& out2, int& out3, int& out4, int station, double y) const;

private:
    std::vector<std::unique_ptr<CSpar>> m_spars;
};

}  // namespace velmora

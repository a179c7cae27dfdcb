// Lightening holes of a wing panel: the record of one hole and the owning list of a panel, with
// their sections of the .pan file ("Alleggs" with the count and the list-wide values, then one
// "Allegg#<i>" per hole). Chord positions are millimetres from the leading edge.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace velmora {

class CIniText;

// Deletes the objects in [start, start + count) of an owning pointer array and removes their
// slots; empty slots are skipped, a range reaching past the end stops there.
template <class T> void DeletePtrArrayRange(std::vector<std::unique_ptr<T>>& array, int start, int count)
{
    if (start < 0 || count <= 0 || start >= static_cast<int>(array.size()))
        return;
    const auto first = array.begin() + start;
    const auto last = start + count >= static_cast<int>(array.size()) ? array.end() : first + count;
    array.erase(first, last);
}

class CAlleggerimento {
public:
    CAlleggerimento() = default;
    CAlleggerimento(const CAlleggerimento&) = default;
    CAlleggerimento& operator=(const CAlleggerimento&) = default;
    virtual ~CAlleggerimento() = default;

    static std::string SectionName(int index);
    // Section "Allegg#<index>"; a missing name reads as the section name.
    void Read(const CIniText& file, int index);
    // False when a value could not be written (a name with a line break among them).
    bool Write(CIniText& file, int index) const;

    bool operator==(const CAlleggerimento& o) const = default;

    std::string Nome;
    int TipoSezione = 0; // 0 follows the section outline, 1 ellipse
    double SpessBordoPerc = 20.0; // rib border left round the hole, percent
    double x1_0 = 50.0; // start at the root
    double x1_1 = 50.0; // start at the tip
    double x2_0 = 100.0; // end at the root
    double x2_1 = 100.0; // end at the tip
    int PercorsoEllitticoX1 = 0;
    int PercorsoEllitticoX2 = 0;
    int SoloAlcuneCentine = 0; // 1: only ribs DaCentina .. ACentina (from 1)
    int DaCentina = 1;
    int ACentina = 10;
};

class CAlleggerimentoArray {
public:
    CAlleggerimentoArray() = default;
    CAlleggerimentoArray(const CAlleggerimentoArray&) = delete;
    CAlleggerimentoArray& operator=(const CAlleggerimentoArray&) = delete;

    int GetSize() const { return static_cast<int>(m_items.size()); }
    CAlleggerimento& GetAt(int i) { return *m_items[static_cast<size_t>(i)]; }
    const CAlleggerimento& GetAt(int i) const { return *m_items[static_cast<size_t>(i)]; }
    CAlleggerimento& operator[](int i) { return GetAt(i); }
    const CAlleggerimento& operator[](int i) const { return GetAt(i); }

    // Appends a copy; returns its index.
    int AddCopy(const CAlleggerimento& hole);
    void RemoveAt(int index) { DeletePtrArrayRange(m_items, index, 1); }
    // Deletes every record; the list-wide values stay.
    void RemoveAll() { DeletePtrArrayRange(m_items, 0, GetSize()); }
    // Copies the records and the list-wide values of another list.
    void CopyFrom(const CAlleggerimentoArray& other);

    // Replaces the list with the file's ("Numero" of "Alleggs"; zero or negative: empty).
    void Load(const CIniText& file);
    bool Save(CIniText& file) const;

    int Automatico = 0;
    int TipoEntrataFiloCaldo = 0;
    int ZonaEntrataFiloCaldo = 0;

private:
    std::vector<std::unique_ptr<CAlleggerimento>> m_items;
};

} // namespace velmora

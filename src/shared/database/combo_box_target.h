// The combo box that the archive searches and the library list fill: strings, each with a
// number as its item data. The window layer adapts its combo control to this.
#pragma once

#include <string>

class CComboBoxTarget {
public:
    virtual ~CComboBoxTarget() = default;
    virtual void ResetContent() = 0;
    // Adds a string at the end; returns its index.
    virtual int AddString(const std::string& text) = 0;
    virtual void SetItemData(int index, long data) = 0;
};

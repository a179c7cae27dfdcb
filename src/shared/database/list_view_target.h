// The list view that the archive searches fill (rows of section names with their notes in
// column 1). The window layer adapts its list control to this; tests record into one.
#pragma once

#include <string>

class CListViewTarget {
public:
    virtual ~CListViewTarget() = default;
    virtual void DeleteAllItems() = 0;
    // Inserts a row with its first column's text at `index`; returns the row's index.
    virtual int InsertItem(int index, const std::string& text) = 0;
    virtual void SetItemText(int item, int column, const std::string& text) = 0;
};

// What the positioning dialog ("Anteprima e posizionamento") does to the laid-out pages of one
// sheet kind, without its window: the page shown, the items listed for it, the selection, the
// moves and flips of the selected items, and the cut list that carries items from one page to
// another. The pages and items belong to the caller; an item on no page is one still cut.
#pragma once

#include <string>
#include <vector>

namespace velmora {

class CSheetItem;
class CSheetPage;

class CSheetPositioning {
public:
    explicit CSheetPositioning(std::vector<CSheetPage*> pages);

    int PageCount() const { return static_cast<int>(m_pages.size()); }
    int CurrentPageIndex() const { return m_page; }
    // Null without pages.
    CSheetPage* CurrentPage() const;
    void ShowPage(int index);

    // The items of the page shown: name and key, in page order (the list box sorts).
    struct Entry {
        std::string name;
        int key = 0;
    };
    std::vector<Entry> Entries() const;
    // The highlight of the item of the page shown with that key.
    bool IsSelected(int key) const;
    void SetSelected(int key, bool selected);
    void SelectAll(bool selected);
    int SelectedCount() const;

    // Move, flip and cut act on the selected items of the page shown; each returns whether any
    // item changed, so that the window redraws once.
    bool Move(double dx, double dy);
    bool FlipX();
    bool FlipY();
    bool Cut();
    // The cut items onto the page shown, selected, after its own items lose their selection.
    bool Paste();
    bool CanPaste() const { return !m_cut.empty(); }
    // Items cut and not pasted: they would lie on no page after OK.
    int CutCount() const { return static_cast<int>(m_cut.size()); }

    // The step of a move button (1612-1627) in mm, y up; doubled: the double click's.
    static bool MoveStep(int buttonId, bool doubleClick, double& dx, double& dy);

private:
    template <class F>
    bool ForSelected(F f);

    std::vector<CSheetPage*> m_pages;
    int m_page = 0;
    std::vector<CSheetItem*> m_cut;
};

} // namespace velmora

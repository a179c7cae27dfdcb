// The windows the wing panels' sheet layout asks the program for: the wait cursor while a sheet's
// parts are built and, once the build has run half a second, the progress window with its STOP
// button; the positioning dialog on the laid-out pages.
#pragma once

#include "panels/sheet_layout.h"

namespace velmora {

class CProgramSheetLayoutUi final : public CSheetLayoutUi {
public:
    std::unique_ptr<IPanelProgress> OpenProgress(int* stop) override;
    bool RunPositioning(const std::vector<CSheetPage*>& pages, double width, double height) override;
};

// Installs the program's windows for its lifetime (the previous ones back afterwards).
class CSheetLayoutUiScope {
public:
    CSheetLayoutUiScope() : m_previous(SetSheetLayoutUi(&m_ui)) {}
    ~CSheetLayoutUiScope() { SetSheetLayoutUi(m_previous); }
    CSheetLayoutUiScope(const CSheetLayoutUiScope&) = delete;
    CSheetLayoutUiScope& operator=(const CSheetLayoutUiScope&) = delete;

private:
    CProgramSheetLayoutUi m_ui;
    CSheetLayoutUi* m_previous;
};

}  // namespace velmora

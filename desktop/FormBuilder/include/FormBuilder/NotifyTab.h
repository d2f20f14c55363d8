#pragma once

#include <memory>
#include <vector>

#include "FormBuilder/Frames.h"
#include "FormBuilder/Wrappers.h"
#include "os/Export.h"
#include "uikit/ListCtrl.h"

namespace GUI {

// A tab control of a layout: one page dialog per Tab page of its node, shown by the active tab.
class KVX_API CNotifyTab : public uikit::TabWindow,
                           public CNotifyWidget,
                           public AutoUI::IControlBase_imp,
                           public StyleState {
public:
    // The strip's height the page area leaves at the top.
    static constexpr int kStripHeight = 24;

    CNotifyTab();
    ~CNotifyTab() override;
    bool DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                         unsigned id) override;
    // Moves the tab window and lays its pages out again, also at the same size.
    void DoMove_Window(const CRect& rect) override;
    // The page area: on screen the one the tab control leaves its pages; before that the client less 2 left,
    // 3 right, 4 bottom and the strip plus 4 at the top.
    CRect GetFitRect() const;
    // A plain page of the caller's, never shown, hidden or laid out by the tab.
    void AddTable(const CString& name);
    bool SetActiveTab(int index) override;
    const std::vector<AutoUI::CTabWnd*>& GetLayoutPages() const { return m_layoutPages; }
    // Whether the tab shows its layout page (the platform's page switch; the page windows
    // themselves stay in the strip).
    bool IsPageShown(size_t index) const { return index < m_shown.size() && m_shown[index]; }

private:
    // Lays the page out again at the page area when it was laid out at another.
    void FitPage(AutoUI::CTabWnd& page);
    std::vector<bool> m_shown;
    std::vector<AutoUI::CTabWnd*> m_layoutPages;
    std::vector<std::unique_ptr<uikit::View>> m_addedPages;
    std::vector<std::unique_ptr<AutoUI::CTabWnd>> m_owned;
};

}  // namespace GUI

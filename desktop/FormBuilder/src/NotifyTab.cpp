#include "FormBuilder/NotifyTab.h"

namespace GUI {

CNotifyTab::CNotifyTab() : uikit::TabWindow(0) {}
CNotifyTab::~CNotifyTab() = default;

CRect CNotifyTab::GetFitRect() const
{
    uikit::Rect c = GetClientRect();
    // On screen the strip is as tall as the toolkit draws it (its font and theme): the pages fit the
    // area it really leaves them.
    uikit::Rect m;
    if (GetPageMargins(m)) return CRect{c.left + m.left, c.top + m.top, c.right - m.right, c.bottom - m.bottom};
    return CRect{c.left + 2, c.top + kStripHeight + 4, c.right - 3, c.bottom - 4};
}

bool CNotifyTab::DoCreateControl(const CString&, unsigned long style, const CRect& rect, CWnd* parent, unsigned id)
{
    m_style = style;
    if (!CreateChildWindow(*this, nullptr, style | AutoUI::WS_VISIBLE, rect, parent, id)) return false;
    auto* host = dynamic_cast<AutoUI::IDialog_imp*>(parent);
    const unsigned tmpl = host ? host->LayoutId() : 0;
    const AutoUI::CUIControl* node = GetControlInfo();
    for (AutoUI::CAutoUIBase* pageNode : node ? node->Items() : std::vector<AutoUI::CAutoUIBase*>()) {
        auto page = std::make_unique<AutoUI::CTabWnd>(pageNode, tmpl);
        // The tab control gives its pages their area only as it lays them out on screen, the strip as tall
        // as its theme draws it: a page laid out before then, at the area the strip's usual height leaves, is
        // laid out again at the one it is given. A window shown at its size once gives no other size change
        // that would (the sample's tree reached 7 px below its page).
        page->SetPlacement([this, at = page.get()](uikit::Size) { FitPage(*at); });
        page->Create(GetFitRect(), this);
        // No image: the library gives the tab no image list (the kit refuses an index without one).
        AddTab(page.get(), pageNode->GetCaption(), -1, true);
        m_layoutPages.push_back(page.get());
        m_shown.push_back(false);
        m_owned.push_back(std::move(page));
    }
    if (!m_shown.empty()) m_shown.front() = true;
    RecalcLayout();
    return true;
}

void CNotifyTab::DoMove_Window(const CRect& rect)
{
    MoveWindow(rect, true);
    for (AutoUI::CTabWnd* page : m_layoutPages) {
        static_cast<AutoUI::IDialog*>(page)->MoveWindow(GetFitRect());
        page->UpdateLayout(0);
    }
    NotifySizeChanged(this);
}

void CNotifyTab::FitPage(AutoUI::CTabWnd& page)
{
    const CRect fit = GetFitRect();
    const CRect laid = page.GetClientRect();
    if (fit.Width() == laid.Width() && fit.Height() == laid.Height()) return;
    static_cast<AutoUI::IDialog&>(page).MoveWindow(fit);
    page.UpdateLayout(0);
}

void CNotifyTab::AddTable(const CString& name)
{
    auto page = std::make_unique<uikit::View>(0);
    AddTab(page.get(), name, -1, true);
    m_addedPages.push_back(std::move(page));
}

bool CNotifyTab::SetActiveTab(int index)
{
    if (index == GetActiveTab()) return uikit::TabWindow::SetActiveTab(index);
    // A listener that answers true keeps the current tab.
    if (NotifyTabCtrlSelChanging(this)) return false;
    if (!uikit::TabWindow::SetActiveTab(index)) return false;
    if (NotifyOnTabCtrlSelChangeUserDeal(this)) {
        NotifyTabCtrlSelChange(this);
        return true;
    }
    for (size_t i = 0; i < m_shown.size(); ++i) m_shown[i] = static_cast<int>(i) == index;
    return true;
}

}  // namespace GUI

#include "UiParts/GUIRibbonBar.h"

#include <algorithm>

namespace GUI {

CGUIRibbonBar::CGUIRibbonBar(bool replaceFrameCaption) : uikit::RibbonBar(replaceFrameCaption)
{
    SetMessageHandler(WM_FRESH_QAT, [this](uintptr_t w, intptr_t l) { return OnFreshQAT(w, l); });
}

CGUIRibbonBar::~CGUIRibbonBar() = default;

void CGUIRibbonBar::SetQuickAccessDefaultState(const std::vector<std::pair<int, bool>>& state)
{
    m_qatDefaultState = state;
    uikit::RibbonQATDefaultState kit;
    for (const auto& entry : state) kit.AddCommand(static_cast<unsigned>(entry.first), entry.second);
    uikit::RibbonBar::SetQuickAccessDefaultState(kit);
}

void CGUIRibbonBar::OnBeforeShowContextMenu(uikit::Menu& menu)
{
    struct Text {
        int id;
        const wchar_t* text;
    };
    static const Text kTexts[] = {
        {uikit::kRibbonCmdCustomizeQat, L"自定义快速访问工具栏"},
        {uikit::kRibbonCmdQatBelow, L"在功能区下方显示"},
        {uikit::kRibbonCmdQatAbove, L"在功能区上方显示"},
        {uikit::kRibbonCmdMinimize, L"最小化功能区"},
        {uikit::kRibbonCmdMaximize, L"最大化功能区"},
    };
    for (const auto& t : kTexts) menu.ModifyMenu(t.id, uikit::MF_BYCOMMAND | uikit::MF_STRING, t.id, t.text);
    menu.RemoveMenu(uikit::kRibbonCmdCustomizeRibbon);
}

int CGUIRibbonBar::OnShowRibbonQATMenu(uikit::Window* window, int x, int y, uikit::RibbonElement* hit)
{
    int result = uikit::RibbonBar::OnShowRibbonQATMenu(window, x, y, hit);
    if (result != 0) SortQATCommandOrder();
    return result;
}

void CGUIRibbonBar::SortQATCommandOrder()
{
    std::map<unsigned, int> rank;
    for (size_t i = 0; i < m_qatDefaultState.size(); ++i)
        rank.emplace(static_cast<unsigned>(m_qatDefaultState[i].first), static_cast<int>(i));
    GetQuickAccessCommands(m_qatCommands);
    if (IsQATInOrder(m_qatCommands, rank)) {
        m_qatCommands.clear();
        return;
    }
    SortQATOrder(m_qatCommands, rank);
    // Applied once the kit has finished with its menu.
    PostMessage(WM_FRESH_QAT, 0, 0);
}

bool CGUIRibbonBar::IsQATInOrder(const std::list<unsigned>& commands, const std::map<unsigned, int>& rank) const
{
    auto rankOf = [&rank](unsigned id) {
        auto it = rank.find(id);
        return it == rank.end() ? id : static_cast<unsigned>(it->second);
    };
    // Ranks must never fall from one command to the next.
    unsigned previous = 0;
    bool first = true;
    for (unsigned id : commands) {
        unsigned r = rankOf(id);
        if (!first && r < previous) return false;
        previous = first ? r : std::max(previous, r);
        first = false;
    }
    return true;
}

void CGUIRibbonBar::SortQATOrder(std::list<unsigned>& commands, const std::map<unsigned, int>&)
{
    std::list<unsigned> ordered;
    for (const auto& entry : m_qatDefaultState) {
        unsigned id = static_cast<unsigned>(entry.first);
        if (std::find(commands.begin(), commands.end(), id) != commands.end()) ordered.push_back(id);
    }
    commands = ordered;
}

intptr_t CGUIRibbonBar::OnFreshQAT(uintptr_t wParam, intptr_t)
{
    const auto* list = wParam ? reinterpret_cast<const std::list<unsigned>*>(wParam) : &m_qatCommands;
    SetQuickAccessCommands(*list, true);
    return 0;
}

CGUIRibbonComboBox::CGUIRibbonComboBox(unsigned id, bool hasEditBox, int width, const CString& label, int image,
                                       int sortOrder)
    : uikit::RibbonComboBox(id, hasEditBox, width, label, image, sortOrder)
{}

uikit::Size CGUIRibbonComboBox::GetIntermediateSize() const
{
    if (!GetParentCategory() && IsQATMode()) const_cast<CGUIRibbonComboBox*>(this)->SetMargins(2, 3);
    return uikit::RibbonComboBox::GetIntermediateSize();
}

uikit::RibbonElement* CGUIRibbonComboBox::CreateQATCopy()
{
    auto* copy = new CGUIRibbonComboBox(GetID(), true, -1, L"", -1, 0);
    SetQATMode(true);
    copy->CopyFrom(*this);
    SetQATMode(false);
    copy->SetOriginal(GetOriginal() ? GetOriginal() : this);
    return copy;
}

}  // namespace GUI

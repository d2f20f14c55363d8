#include "FormBuilder/Wrappers.h"

#include <algorithm>

#include "FormBuilder/ControlTypes.h"
#include "uikit/BitmapButton.h"

namespace GUI {

using AutoUI::WS_DISABLED;
using AutoUI::WS_VISIBLE;

namespace {

constexpr unsigned kButtonKindMask = 0xF;
constexpr unsigned BS_AUTOCHECKBOX = 0x3;
constexpr unsigned BS_AUTORADIOBUTTON = 0x9;
constexpr int kStaticId = 0xFFFF;

}  // namespace

bool CreateChildWindow(uikit::Window& window, const CString* text, unsigned long style, const CRect& rect, CWnd* parent,
                       unsigned id, bool copyFont)
{
    if (!parent) return false;
    window.SetDlgCtrlID(static_cast<int>(id));
    if (text) window.SetWindowText(*text);
    window.ShowWindow((style & WS_VISIBLE) != 0);
    window.EnableWindow((style & WS_DISABLED) == 0);
    window.Create(parent);
    window.MoveWindow(rect, false);
    if (copyFont) {
        const uikit::WindowFont& f = parent->GetFont();
        window.SetFont(f.face, f.pixelHeight, f.weight, f.italic);
    }
    return true;
}

// ---- button ----

CNotifyButton::CNotifyButton() = default;
CNotifyButton::~CNotifyButton() = default;

bool CNotifyButton::DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                                    unsigned id)
{
    m_style = style;
    const unsigned kind = style & kButtonKindMask;
    if (kind == BS_AUTORADIOBUTTON) {
        m_kind = Radio;
        m_owned = std::make_unique<uikit::RadioButton>(static_cast<int>(id), caption, IsGroupStart());
    } else if (kind == BS_AUTOCHECKBOX) {
        m_kind = Check;
        m_owned = std::make_unique<uikit::CheckBox>(static_cast<int>(id), caption);
    } else {
        m_kind = Push;
        const AutoUI::CUIControl* node = GetControlInfo();
        const CString image = node ? node->GetImageRes() : CString();
        // An image that cannot be loaded leaves the button without one.
        uikit::Picture picture = image.IsEmpty() ? uikit::Picture() : uikit::Picture::Load(image);
        if (!picture.IsEmpty()) {
            auto bitmap = std::make_unique<uikit::BitmapButton>(static_cast<int>(id));
            bitmap->SetPicture(picture);
            bitmap->SetTooltip(caption);
            m_owned = std::move(bitmap);
        } else {
            m_owned = std::make_unique<uikit::Button>(static_cast<int>(id), caption);
        }
    }
    m_button = m_owned.get();
    if (!CreateChildWindow(*this, &caption, style, rect, parent, id)) return false;
    return CreateChildWindow(*m_button, &caption, style, rect, this, id);
}

int CheckStateOfInitInfo(const CString& initinfo)
{
    int at = initinfo.Find(L"check");
    if (at < 0) return 0;
    // One character (the "=" or ":") is skipped before the number.
    return AutoUI::DecimalValue(initinfo.Mid(at + 5 + 1)) != 0 ? 1 : 0;
}

void CNotifyButton::InitCtrl()
{
    const AutoUI::CUIControl* node = GetControlInfo();
    SetCheck(CheckStateOfInitInfo(node ? node->GetInitInfo() : CString()));
}

int CNotifyButton::GetCheck() const
{
    auto* box = dynamic_cast<uikit::CheckBox*>(m_button);
    return box ? box->GetCheck() : 0;
}

void CNotifyButton::SetCheck(int check)
{
    if (auto* box = dynamic_cast<uikit::CheckBox*>(m_button)) box->SetCheck(check);
}

void CNotifyButton::Click()
{
    if (m_button) m_button->Click();
}

void CNotifyButton::DoMove_Window(const CRect& rect)
{
    // The host has no window of its own: its rectangle is plain state, cheap to ask.
    const uikit::Rect before = GetWindowRect();
    bool resized = MoveTo(*this, rect);
    if (m_button && (before.left != rect.left || before.top != rect.top || resized)) m_button->MoveWindow(rect, true);
    if (resized) NotifySizeChanged(this);
}

bool CNotifyButton::OnCommand(int id)
{
    if (id == GetDlgCtrlID()) {
        // Each radio button sits in a host of its own: its group is the radio hosts among the
        // page's children from the group's start to the next start.
        if (m_kind == Radio && GetCheck() == 1 && GetParent()) {
            const auto& siblings = GetParent()->GetChildren();
            std::vector<CNotifyButton*> group;
            for (uikit::Window* w : siblings) {
                auto* b = dynamic_cast<CNotifyButton*>(w);
                if (!b || b->m_kind != Radio) continue;
                if (b->IsGroupStart() && !group.empty() && std::find(group.begin(), group.end(), this) != group.end())
                    break;
                if (b->IsGroupStart()) group.clear();
                group.push_back(b);
            }
            for (CNotifyButton* b : group)
                if (b != this) b->SetCheck(0);
        }
        NotifyButtonClick(this);
    }
    return uikit::Window::OnCommand(id);
}

uikit::Window* ShownWindow(AutoUI::IControlBase* control)
{
    if (auto* button = dynamic_cast<CNotifyButton*>(control)) return button->GetButton();
    return dynamic_cast<uikit::Window*>(control);
}

// ---- edits ----

CNotifyEdit::CNotifyEdit() : uikit::Edit(0, false, false) {}

bool CNotifyEdit::DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                                  unsigned id)
{
    m_style = style;
    if (!CreateChildWindow(*this, nullptr, style, rect, parent, id)) return false;
    SetWindowText(caption);
    return true;
}

void CNotifyEdit::DoMove_Window(const CRect& rect)
{
    if (MoveTo(*this, rect)) NotifySizeChanged(this);
}

bool CNotifyEdit::OnCommand(int id)
{
    if (id == GetDlgCtrlID()) NotifyEditChange(this);
    return uikit::Edit::OnCommand(id);
}

bool CNotifyEdit::PreTranslateKey(unsigned vk)
{
    if (vk == uikit::VK_RETURN) {
        NotifyEditPressEnter(this);
        return false;
    }
    if (vk == uikit::VK_UP) {
        NotifyEditPressUp(this);
        return true;
    }
    if (vk == uikit::VK_DOWN) {
        NotifyEditPressDown(this);
        return true;
    }
    return false;
}

void CNotifyEdit::KillFocus() { NotifyEditKillFocus(this); }

bool CNotifyPromptEdit::DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                                        unsigned id)
{
    m_style = style;
    if (!CreateChildWindow(*this, nullptr, style, rect, parent, id)) return false;
    // An empty caption leaves the prompt showing; any other text ends it.
    SetText(caption);
    return true;
}

void CNotifyPromptEdit::DoMove_Window(const CRect& rect)
{
    if (MoveTo(*this, rect)) NotifySizeChanged(this);
}

bool CNotifyPromptEdit::OnCommand(int id)
{
    if (id == GetDlgCtrlID()) NotifyEditChange(this);
    return CXEditPrompt::OnCommand(id);
}

bool CNotifyPromptEdit::PreTranslateKey(unsigned vk)
{
    if (vk == uikit::VK_RETURN) NotifyEditPressEnter(this);
    return false;
}

// ---- statics ----

bool CNotifyText::DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                                  unsigned)
{
    m_style = style;
    return CreateChildWindow(*this, &caption, style, rect, parent, kStaticId);
}

bool CNotifyColorText::DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                                       unsigned)
{
    m_style = style;
    return CreateChildWindow(*this, &caption, style, rect, parent, kStaticId);
}

bool CNotifyGroup::DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                                   unsigned id)
{
    m_style = style;
    return CreateChildWindow(*this, &caption, style, rect, parent, id);
}

// ---- lists ----

bool CNotifyComboBox::DoCreateControl(const CString&, unsigned long style, const CRect& rect, CWnd* parent, unsigned id)
{
    m_style = style;
    return CreateChildWindow(*this, nullptr, style, rect, parent, id);
}

void CNotifyComboBox::DoMove_Window(const CRect& rect)
{
    if (MoveTo(*this, rect)) NotifySizeChanged(this);
}

bool CNotifyComboBox::OnCommand(int id)
{
    if (id == GetDlgCtrlID()) NotifyComboBoxSelChange(this);
    return uikit::ComboBox::OnCommand(id);
}

uikit::ListCtrl::ItemColours CNotifyList::RowColours(int, bool selected)
{
    if (selected) return {uikit::Rgb(255, 255, 255), uikit::Rgb(51, 153, 255)};
    return {uikit::Rgb(0, 0, 0), uikit::Rgb(255, 255, 255)};
}

void CNotifyList::OnBeginLabelEdit(int) { NotifyListCtrlBeginLabelEdit(this); }

bool CNotifyList::OnEndLabelEdit(int, const CString&, bool cancelled)
{
    if (!cancelled) NotifyListCtrlEndLabelEdit(this);
    return false;
}

bool CNotifyList::DoCreateControl(const CString&, unsigned long style, const CRect& rect, CWnd* parent, unsigned id)
{
    m_style = style;
    SetItemColourRule(&CNotifyList::RowColours);
    return CreateChildWindow(*this, nullptr, style, rect, parent, id);
}

void CNotifyList::DoMove_Window(const CRect& rect)
{
    if (MoveTo(*this, rect)) NotifySizeChanged(this);
}

bool CNotifyList::OnCommand(int id)
{
    if (id == GetDlgCtrlID()) {
        NotifyListCtrlClick(this);
        if (GetSelectionMark() != -1) NotifyListCtrlSelChange(this);
    }
    return uikit::ListCtrl::OnCommand(id);
}

int CNotifyList::RClick()
{
    NotifyListCtrlRClick(this);
    return 1;
}

void CNotifyList::OnDoubleClick(int) { NotifyListCtrlDBLClick(this); }
bool CNotifyList::OnRightClick(int) { return RClick() != 0; }
void CNotifyList::OnRightDoubleClick(int) { NotifyListCtrlRDBClick(this); }

CNotifyTree::CNotifyTree() : uikit::TreeCtrl(0) {}

bool CNotifyTree::DoCreateControl(const CString&, unsigned long style, const CRect& rect, CWnd* parent, unsigned id)
{
    StyleState::m_style = style;
    ModifyStyle(~0u, style & 0xFFFF);
    return CreateChildWindow(*this, nullptr, style, rect, parent, id);
}

void CNotifyTree::DoMove_Window(const CRect& rect)
{
    if (MoveTo(*this, rect)) NotifySizeChanged(this);
}

void CNotifyTree::OnSelChanged() { NotifyTreeSelChanged(this); }

bool CNotifyTree::OnEndLabelEdit(uikit::HTREEITEM, const CString&, bool)
{
    NotifyTreeCtrlEndLabelEdit(this);
    return false;
}

void CNotifyTree::OnRButtonUp(unsigned flags, uikit::Point point)
{
    uikit::TreeCtrl::OnRButtonUp(flags, point);
    NotifyTreeCtrlRClick(this);
}

bool CNotifyWind::DoCreateControl(const CString&, unsigned long style, const CRect& rect, CWnd* parent, unsigned id)
{
    m_style = style;
    return CreateChildWindow(*this, nullptr, style, rect, parent, id, false);
}

void CNotifyWind::DoMove_Window(const CRect& rect)
{
    if (MoveTo(*this, rect)) NotifySizeChanged(this);
}

CNotifyColorButton::CNotifyColorButton()
{
    SetPalette(StandardColours(), kPaletteColumns);
    EnableOtherButton(kOtherText);
    SetColourChosenHandler([this](uikit::Colour colour) { UpdateColor(colour); });
}

bool CNotifyColorButton::DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                                         unsigned id)
{
    m_style = style;
    return CreateChildWindow(*this, &caption, style, rect, parent, id);
}

void CNotifyColorButton::DoMove_Window(const CRect& rect)
{
    if (MoveTo(*this, rect)) NotifySizeChanged(this);
}

void CNotifyColorButton::UpdateColor(uikit::Colour colour)
{
    SetColour(colour);
    NotifyButtonClick(this);
}

bool CNotifyListBox::DoCreateControl(const CString&, unsigned long style, const CRect& rect, CWnd* parent, unsigned id)
{
    m_style = style;
    if (GetColumnCount() == 0) InsertColumn(0, CString(), rect.Width());
    return CreateChildWindow(*this, nullptr, style, rect, parent, id);
}

void CNotifyListBox::DoMove_Window(const CRect& rect)
{
    if (MoveTo(*this, rect)) NotifySizeChanged(this);
}

bool CNotifyListBox::OnCommand(int id)
{
    if (id == GetDlgCtrlID()) NotifyListBoxSelChange(this);
    return uikit::ListCtrl::OnCommand(id);
}

CNotifySlider::CNotifySlider()
{
    SetThumbMovedHandler([this](int) { NotifySliderCtrlThumbPosChanged(this); });
}

bool CNotifySlider::DoCreateControl(const CString&, unsigned long style, const CRect& rect, CWnd* parent, unsigned id)
{
    m_style = style;
    return CreateChildWindow(*this, nullptr, style, rect, parent, id);
}

void CNotifySlider::DoMove_Window(const CRect& rect)
{
    if (MoveTo(*this, rect)) NotifySizeChanged(this);
}

}  // namespace GUI

namespace AutoUI {

bool CNotifyWindowSelf::DoCreateControl(const CString&, unsigned long style, const CRect& rect, CWnd* parent,
                                        unsigned id)
{
    m_style = style;
    return GUI::CreateChildWindow(*this, nullptr, style, rect, parent, id, false);
}

}  // namespace AutoUI

#include "uikit/Controls.h"

#include <algorithm>
#include <cstdio>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/odcombo.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/vlbox.h>

#include "DcPainter.h"
#include "EditText.h"
#include "PictureWx.h"
#include "ToolkitCall.h"
#include "UiState.h"
#include "WidgetSheet.h"
#include "WindowHooks.h"

namespace uikit {

StaticText::StaticText(int id, const CString& text) : Window(id) { m_text = text; }

wxWindow* StaticText::BuildPeer(wxWindow* parentPeer)
{
    auto* w = new wxStaticText(parentPeer, wxID_ANY, ToWx(m_text), wxDefaultPosition, wxDefaultSize,
                               m_centred ? wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE : 0);
    w->SetFont(KitFont());
    if (!m_widthOf.empty()) {
        // As wide as the toolkit makes a label of the widest text, measured on one made for the purpose.
        auto* widest = new wxStaticText(parentPeer, wxID_ANY, ToWx(m_widthOf));
        widest->SetFont(KitFont());
        w->SetMinSize(wxSize(std::max(widest->GetBestSize().x, w->GetBestSize().x), -1));
        widest->Destroy();
    }
    return w;
}

namespace {

// A text in a box of two lines or more breaks its lines at the box's width, between any two characters
// where no word ends (a Chinese text has no blanks), as the design's static texts do; in a box of one
// line it stays one line (the toolkit's labels found at run time: the kit links the toolkit only
// through wx).
void WrapInItsBox(wxStaticText& label)
{
    using SetWrap = void (*)(void*, int);
    static auto setWrap = ToolkitCall<SetWrap>("gtk_label_set_line_wrap");
    static auto setWrapMode = ToolkitCall<SetWrap>("gtk_label_set_line_wrap_mode");
    constexpr int kWrapWordOrCharacter = 2;  // PANGO_WRAP_WORD_CHAR
    if (!setWrap || !setWrapMode || !label.GetHandle()) return;
    const bool lines = label.GetSize().y >= 2 * label.GetCharHeight();
    setWrap(label.GetHandle(), lines ? 1 : 0);
    if (lines) setWrapMode(label.GetHandle(), kWrapWordOrCharacter);
}

}  // namespace

void StaticText::SyncPeer()
{
    auto* label = static_cast<wxStaticText*>(GetPeer());
    label->SetLabel(ToWx(m_text));
    if (!m_placed) return;
    ApplyLook();  // a placed text keeps its box instead of growing to its label
    WrapInItsBox(*label);
}

StaticPicture::StaticPicture(int id) : Window(id) {}

void StaticPicture::SetPicture(const Picture& picture)
{
    m_picture = picture;
    if (GetPeer()) SyncPeer();
}

wxWindow* StaticPicture::BuildPeer(wxWindow* parentPeer)
{
    return new wxStaticBitmap(parentPeer, wxID_ANY, m_picture.IsEmpty() ? wxBitmap() : ToWxBitmap(m_picture));
}

void StaticPicture::SyncPeer()
{
    static_cast<wxStaticBitmap*>(GetPeer())->SetBitmap(m_picture.IsEmpty() ? wxBitmap() : ToWxBitmap(m_picture));
    if (m_placed) ApplyLook();
}

Button::Button(int id, const CString& text) : Window(id) { m_text = text; }

void Button::Click()
{
    if (!m_enabled) return;
    OnCommand(m_id);
}

wxWindow* Button::BuildPeer(wxWindow* parentPeer)
{
    if (wxWindow* drawn = hooks::BuildLookedButton(*this, parentPeer)) return drawn;
    auto* w = new wxButton(parentPeer, wxID_ANY, ToWx(m_text));
    w->SetFont(KitFont());
    w->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Click(); });
    return w;
}

void Button::SyncPeer()
{
    if (auto* native = dynamic_cast<wxButton*>(GetPeer())) native->SetLabel(ToWx(m_text));
    else GetPeer()->Refresh();
}

CheckBox::CheckBox(int id, const CString& text, bool threeState) : Button(id, text), m_threeState(threeState) {}

void CheckBox::SetCheck(int check)
{
    m_check = check;
    if (GetPeer()) SyncPeer();
}

void CheckBox::Click()
{
    if (!m_enabled) return;
    SetCheck(m_check == 1 ? (m_threeState ? 2 : 0) : m_check == 2 ? 0 : 1);
    OnCommand(m_id);
}

GroupBox::GroupBox(int id, const CString& caption) : Window(id) { m_text = caption; }

void GroupBox::SetPaintHook(PaintHook hook)
{
    m_hook = std::move(hook);
    if (GetPeer()) GetPeer()->Refresh();
}

Rect GroupBox::GetCaptionRect(Size client, int textWidth) const
{
    constexpr int kIndent = 8, kLine = 16;
    return Rect{kIndent, 0, std::min(client.cx, kIndent + textWidth + 4), kLine};
}

void GroupBox::DrawFrame(ItemPainter& painter, const Rect& client, const Rect& caption)
{
    constexpr Colour kFrame = Rgb(160, 160, 160);
    const int top = client.top + caption.Height() / 2;
    painter.FillRect(Rect{client.left, top, client.right, top + 1}, kFrame);
    painter.FillRect(Rect{client.left, client.bottom - 1, client.right, client.bottom}, kFrame);
    painter.FillRect(Rect{client.left, top, client.left + 1, client.bottom}, kFrame);
    painter.FillRect(Rect{client.right - 1, top, client.right, client.bottom}, kFrame);
    if (caption.Width() > 4) painter.FillRect(caption, painter.GetBackground());
}

void GroupBox::Draw(ItemPainter& painter, const Rect& client) const
{
    if (m_hook) return m_hook(painter, client);
    const Rect caption =
        m_text.IsEmpty() ? Rect{} : GetCaptionRect(Size{client.Width(), client.Height()}, painter.GetTextWidth(m_text));
    DrawFrame(painter, client, caption);
    if (!m_text.IsEmpty())
        painter.DrawText(Rect{caption.left + 2, caption.top, caption.right, caption.bottom}, m_text,
                         painter.GetTextColour(), false);
}

std::vector<PaintOp> GroupBox::Paint(Size client) const
{
    const Rect area{0, 0, client.cx, client.cy};
    RecordingPainter painter(GetCaptionRect(client, PlainTextWidth(m_text)), Rgb(240, 240, 240), Rgb(0, 0, 0),
                             PlainTextWidth);
    Draw(painter, area);
    return painter.GetOps();
}

wxWindow* GroupBox::BuildPeer(wxWindow* parentPeer)
{
    // Drawn by the kit on the parent's ground.
    auto* w = new wxWindow(parentPeer, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    w->SetFont(KitFont());
    w->Bind(wxEVT_PAINT, [this, w](wxPaintEvent&) {
        wxPaintDC dc(w);
        dc.SetFont(w->GetFont());
        const wxColour ground = w->GetParent() ? w->GetParent()->GetBackgroundColour() : w->GetBackgroundColour();
        dc.SetBackground(wxBrush(ground));
        dc.Clear();
        const wxSize size = w->GetClientSize();
        const Rect client{0, 0, size.x, size.y};
        const Colour back = Rgb(ground.Red(), ground.Green(), ground.Blue());
        DcPainter painter(dc, GetCaptionRect(Size{size.x, size.y}, dc.GetTextExtent(ToWx(m_text)).x), back,
                          Rgb(0, 0, 0));
        Draw(painter, client);
    });
    return w;
}

void GroupBox::SyncPeer()
{
    GetPeer()->Refresh();
    if (m_placed) ApplyLook();
}

void CheckBox::MouseEnter()
{
    m_hover = true;
    if (GetPeer()) SyncPeer();
}

void CheckBox::MouseLeave()
{
    m_hover = false;
    if (GetPeer()) SyncPeer();
}

int CheckBox::GetShownState() const
{
    if (!HasStatePictures()) return -1;
    const int state = (m_check == 1 ? 1 : 0) + (m_hover ? 2 : 0);
    return state < m_states.GetCount() ? state : state % 2;
}

wxWindow* CheckBox::BuildPeer(wxWindow* parentPeer)
{
    if (HasStatePictures()) {
        // Drawn by the kit: the state picture, then the text, on the parent's ground.
        auto* w = new KitDrawnWindow(parentPeer, [this](const wxWindow& self) {
            const Picture* picture = m_states.Get(GetShownState());
            const wxSize text = self.GetTextExtent(ToWx(m_text));
            const int box = picture ? picture->width + 4 : 0;
            return wxSize(box + text.x, std::max(text.y, picture ? picture->height : 0));
        });
        w->SetFont(KitFont());
        w->Bind(wxEVT_PAINT, [this, w](wxPaintEvent&) {
            wxPaintDC dc(w);
            const wxSize size = w->GetClientSize();
            int x = 0;
            if (const Picture* picture = m_states.Get(GetShownState())) {
                dc.DrawBitmap(ToWxBitmap(*picture), 0, (size.y - picture->height) / 2, true);
                x = picture->width + 4;
            }
            dc.SetFont(w->GetFont());
            dc.SetTextForeground(m_coloured && m_textColour != CLR_DEFAULT ? ToWx(m_textColour) : *wxBLACK);
            if (!m_enabled) dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
            drawn::Note(dc, ToWx(m_text), Rect{x, 0, size.x, size.y});
            dc.DrawText(ToWx(m_text), x, (size.y - dc.GetCharHeight()) / 2);
        });
        w->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { Click(); });
        BindHover(w, this);
        return w;
    }
    auto* w = new wxCheckBox(parentPeer, wxID_ANY, ToWx(m_text), wxDefaultPosition, wxDefaultSize,
                             m_threeState ? wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER : wxCHK_2STATE);
    w->SetFont(KitFont());
    w->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        auto* box = static_cast<wxCheckBox*>(GetPeer());
        int state = box->Get3StateValue() == wxCHK_CHECKED ? 1 : box->Get3StateValue() == wxCHK_UNDETERMINED ? 2 : 0;
        m_check = state;
        OnCommand(m_id);
    });
    return w;
}

void CheckBox::SyncPeer()
{
    if (HasStatePictures()) {
        GetPeer()->Refresh();
        return;
    }
    auto* w = static_cast<wxCheckBox*>(GetPeer());
    w->SetLabel(ToWx(m_text));
    w->Set3StateValue(m_check == 1                   ? wxCHK_CHECKED
                      : m_check == 2 && m_threeState ? wxCHK_UNDETERMINED
                                                     : wxCHK_UNCHECKED);
}

RadioButton::RadioButton(int id, const CString& text, bool groupStart) : CheckBox(id, text), m_groupStart(groupStart) {}

void RadioButton::Click()
{
    if (!m_enabled) return;
    // Clear the others of this group: the radio buttons between the group's start and the next
    // group's start among the parent's children.
    if (Window* parent = GetParent()) {
        const auto& siblings = parent->GetChildren();
        size_t self = 0;
        while (self < siblings.size() && siblings[self] != this) ++self;
        size_t first = self;
        while (first > 0) {
            auto* r = dynamic_cast<RadioButton*>(siblings[first]);
            if (!r || r->IsGroupStart()) break;
            --first;
        }
        for (size_t i = first; i < siblings.size(); ++i) {
            auto* r = dynamic_cast<RadioButton*>(siblings[i]);
            if (!r || (i > first && r->IsGroupStart())) {
                if (i > self) break;
                continue;
            }
            if (r != this) r->SetCheck(0);
        }
    }
    SetCheck(1);
    OnCommand(m_id);
}

wxWindow* RadioButton::BuildPeer(wxWindow* parentPeer)
{
    auto* w = new wxRadioButton(parentPeer, wxID_ANY, ToWx(m_text), wxDefaultPosition, wxDefaultSize,
                                m_groupStart ? wxRB_GROUP : 0);
    w->SetFont(KitFont());
    w->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Click(); });
    return w;
}

void RadioButton::SyncPeer()
{
    auto* w = static_cast<wxRadioButton*>(GetPeer());
    w->SetLabel(ToWx(m_text));
    if (m_check == 1) w->SetValue(true);
}

Edit::Edit(int id, bool multiLine, bool password) : Window(id), m_multiLine(multiLine), m_password(password) {}

void Edit::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (GetPeer()) static_cast<wxTextCtrl*>(GetPeer())->SetEditable(!readOnly);
}

void Edit::Type(const CString& text)
{
    if (!m_enabled || m_readOnly) return;
    CString value = text;
    if (m_limit > 0 && value.GetLength() > m_limit) value = value.Left(m_limit);
    SetWindowText(value);
    SetCaretToEnd();
    OnCommand(m_id);
}

namespace {

// The cue of a box on screen. A one-line box's is the toolkit's placeholder, drawn in the colour its
// style names "placeholder_text_color" (the theme's grey without one), read when the placeholder is laid
// out: the box gets a sheet of its own naming the cue's colour (kept on the widget, the toolkit's
// functions found at run time), and the placeholder is set anew after it to be laid out in that colour.
void ShowCue(wxTextEntry& entry, void* entryWidget, const CString& cue, Colour colour)
{
    using GetData = void* (*)(void*, const char*);
    using SetData = void (*)(void*, const char*, void*);
    static auto getData = ToolkitCall<GetData>("g_object_get_data");
    static auto setData = ToolkitCall<SetData>("g_object_set_data");
    static const char kSheetKey[] = "kvx-cue-sheet";
    if (entryWidget && getData && setData) {
        if (!cue.IsEmpty()) {
            char css[80];
            std::snprintf(css, sizeof css, "@define-color placeholder_text_color #%02x%02x%02x;", colour & 0xFF,
                          (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
            setData(entryWidget, kSheetKey, LoadWidgetSheet(getData(entryWidget, kSheetKey), entryWidget, css));
        }
        entry.SetHint(wxString());
    }
    // A box of many lines (no entry) keeps wx's own hint: its text in wx's grey, and dropping it while it
    // shows could leave it in the box as text.
    entry.SetHint(ToWx(cue));
}

// The toolkit entry of a combo's edit part: a kit-drawn combo's text box, else the toolkit combo's own.
void* ComboEntryWidget(wxWindow* peer)
{
    if (auto* drawn = dynamic_cast<wxComboCtrl*>(peer))
        return drawn->GetTextCtrl() ? drawn->GetTextCtrl()->GetHandle() : nullptr;
    using Child = void* (*)(void*);
    static auto child = ToolkitCall<Child>("gtk_bin_get_child");
    return child && peer->GetHandle() ? child(peer->GetHandle()) : nullptr;
}

}  // namespace

void Edit::SetCueText(const CString& text, Colour colour)
{
    m_cue = text;
    m_cueColour = colour;
    if (auto* w = static_cast<wxTextCtrl*>(GetPeer()))
        ShowCue(*w, m_multiLine ? nullptr : w->GetHandle(), m_cue, m_cueColour);
}

bool Edit::IsCueShown() const { return !m_cue.IsEmpty() && m_text.IsEmpty() && GetFocus() != this; }

CString Edit::GetShownText() const
{
    if (IsCueShown()) return m_cue;
    if (!m_password) return m_text;
    return CString(std::wstring(static_cast<size_t>(m_text.GetLength()), L'\u25CF'));
}

namespace {

// A one-line box asks for the height the toolkit's entry asks for. wx measures it from the room the
// box was last given around its line, so in a row of a dialog it grew by that room each time it was
// measured again (three lines tall after the refits that follow a dialog's showing); the entry's own
// request leaves out the size wx set on it last (the toolkit's functions found at run time).
class TextPeer : public wxTextCtrl {
public:
    using wxTextCtrl::wxTextCtrl;

protected:
    wxSize DoGetBestSize() const override
    {
        wxSize best = wxTextCtrl::DoGetBestSize();
        if (IsMultiLine() || !m_widget) return best;
        using SizeRequest = void (*)(void*, int*, int*);
        using SetSizeRequest = void (*)(void*, int, int);
        static auto getRequest = ToolkitCall<SizeRequest>("gtk_widget_get_size_request");
        static auto setRequest = ToolkitCall<SetSizeRequest>("gtk_widget_set_size_request");
        static auto preferred = ToolkitCall<SizeRequest>("gtk_widget_get_preferred_height");
        if (!getRequest || !setRequest || !preferred) return best;
        int width = -1, height = -1, least = 0, natural = 0;
        getRequest(m_widget, &width, &height);
        if (height != -1) setRequest(m_widget, width, -1);
        preferred(m_widget, &least, &natural);
        if (height != -1) setRequest(m_widget, width, height);
        if (natural > 0) best.y = natural;
        return best;
    }
};

}  // namespace

namespace {
// The room between a box of many lines and its text, at either side (pixels).
constexpr int kMultiLineMargin = 3;
}  // namespace

wxWindow* Edit::BuildPeer(wxWindow* parentPeer)
{
    bool newLines = m_multiLine && m_wantReturn;
    long style = (m_multiLine ? wxTE_MULTILINE : 0) | (m_password ? wxTE_PASSWORD : 0) |
                 (m_readOnly ? wxTE_READONLY : 0) | (newLines ? 0 : wxTE_PROCESS_ENTER) |
                 (m_multiLine ? (m_wordWrap ? wxTE_WORDWRAP : wxTE_DONTWRAP) : 0);
    auto* w = new TextPeer(parentPeer, wxID_ANY, ToWx(ToPeerText(m_text)), wxDefaultPosition, wxDefaultSize, style);
    w->SetFont(KitFont());
    // A box of many lines keeps its text off its frame as a one-line box does (the toolkit's text view,
    // the child of the box's scrolled window, has no margin: the first letters touched the left edge).
    if (m_multiLine && w->GetHandle()) {
        using Child = void* (*)(void*);
        using SetMargin = void (*)(void*, int);
        static auto child = ToolkitCall<Child>("gtk_bin_get_child");
        static auto left = ToolkitCall<SetMargin>("gtk_text_view_set_left_margin");
        static auto right = ToolkitCall<SetMargin>("gtk_text_view_set_right_margin");
        static auto top = ToolkitCall<SetMargin>("gtk_text_view_set_top_margin");
        if (void* view = child && left && right && top ? child(w->GetHandle()) : nullptr) {
            left(view, kMultiLineMargin);
            right(view, kMultiLineMargin);
            top(view, 1);
        }
    }
    if (!m_contextMenu) w->Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
    if (!m_cue.IsEmpty()) ShowCue(*w, m_multiLine ? nullptr : w->GetHandle(), m_cue, m_cueColour);
    w->Bind(wxEVT_TEXT, [this, w](wxCommandEvent& e) {
        CString now = FromPeerText(FromWx(e.GetString()));
        if (now != m_text) {
            m_text = now;
            m_caret = FromPeerPos(FromWx(w->GetValue()), w->GetInsertionPoint());
            OnCommand(m_id);
        }
    });
    if (!newLines) w->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { PressReturn(); });
    auto caret = [this, w](auto& e) {
        e.Skip();
        w->CallAfter([this, w] { m_caret = FromPeerPos(FromWx(w->GetValue()), w->GetInsertionPoint()); });
    };
    w->Bind(wxEVT_KEY_UP, caret);
    w->Bind(wxEVT_LEFT_UP, caret);
    return w;
}

void Edit::SyncPeer()
{
    auto* w = static_cast<wxTextCtrl*>(GetPeer());
    CString shown = ToPeerText(m_text);
    if (FromWx(w->GetValue()) != shown) w->ChangeValue(ToWx(shown));
    w->SetInsertionPoint(ToPeerPos(m_text, m_caret));
}

ComboBox::ComboBox(int id, bool editable) : Window(id), m_editable(editable) {}

int ComboBox::AddString(const CString& text) { return InsertString(GetCount(), text); }

int ComboBox::InsertString(int index, const CString& text)
{
    if (index < 0 || index > GetCount()) index = GetCount();
    m_items.insert(m_items.begin() + index, Item{text, 0});
    if (m_sel >= index) ++m_sel;
    if (GetPeer()) SyncPeer();
    return index;
}

int ComboBox::DeleteString(int index)
{
    if (index < 0 || index >= GetCount()) return -1;
    m_items.erase(m_items.begin() + index);
    if (m_sel == index) m_sel = -1;
    else if (m_sel > index) --m_sel;
    if (GetPeer()) SyncPeer();
    return GetCount();
}

void ComboBox::ResetContent()
{
    m_items.clear();
    m_sel = -1;
    if (!m_editable) m_text.clear();
    if (GetPeer()) SyncPeer();
}

int ComboBox::SetCurSel(int index)
{
    if (index < 0 || index >= GetCount()) {
        m_sel = -1;
        if (!m_editable) m_text.clear();
        if (GetPeer()) SyncPeer();
        return -1;
    }
    m_sel = index;
    m_text = m_items[static_cast<size_t>(index)].text;
    if (GetPeer()) SyncPeer();
    return index;
}

CString ComboBox::GetLBText(int index) const
{
    if (index < 0 || index >= GetCount()) return L"";
    return m_items[static_cast<size_t>(index)].text;
}

int ComboBox::FindStringExact(int startAfter, const CString& text) const
{
    for (int i = startAfter + 1; i < GetCount(); ++i) {
        if (m_items[static_cast<size_t>(i)].text.CompareNoCase(text) == 0) return i;
    }
    for (int i = 0; i <= startAfter && i < GetCount(); ++i) {
        if (m_items[static_cast<size_t>(i)].text.CompareNoCase(text) == 0) return i;
    }
    return -1;
}

int ComboBox::SelectString(int startAfter, const CString& text)
{
    for (int pass = 0; pass < 2; ++pass) {
        int from = pass == 0 ? startAfter + 1 : 0;
        int to = pass == 0 ? GetCount() : std::min(startAfter + 1, GetCount());
        for (int i = from; i < to; ++i) {
            const CString& item = m_items[static_cast<size_t>(i)].text;
            if (os::text::CompareNoCase(item.substr(0, text.size()), text) == 0) return SetCurSel(i);
        }
    }
    return -1;
}

void ComboBox::SetItemData(int index, uintptr_t data)
{
    if (index >= 0 && index < GetCount()) m_items[static_cast<size_t>(index)].data = data;
}

uintptr_t ComboBox::GetItemData(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].data : 0;
}

void ComboBox::DropDown()
{
    if (IsWindowEnabled() && m_onDropDown) m_onDropDown();
}

void ComboBox::Choose(int index)
{
    if (!m_enabled) return;
    SetCurSel(index);
    OnCommand(m_id);
}

void ComboBox::SetCueText(const CString& text, Colour colour)
{
    m_cue = text;
    m_cueColour = colour;
    if (auto* w = dynamic_cast<wxTextEntry*>(GetPeer()); w && m_editable)
        ShowCue(*w, ComboEntryWidget(GetPeer()), m_cue, m_cueColour);
}

void ComboBox::Type(const CString& text)
{
    if (!m_enabled || !m_editable) return;
    m_sel = -1;
    m_text = text;
    if (GetPeer()) SyncPeer();
    if (m_onEditChange) m_onEditChange();
}

void ComboBox::DrawItem(ItemPainter& painter, int index, const Rect& rect, bool selected) const
{
    if (m_itemDraw && index >= 0 && index < GetCount()) m_itemDraw(painter, index, rect, selected);
}

std::vector<PaintOp> ComboBox::PaintItem(int index, Size itemSize, bool selected) const
{
    const Rect rect{0, 0, itemSize.cx, itemSize.cy};
    RecordingPainter painter(rect, Rgb(255, 255, 255), Rgb(0, 0, 0), PlainTextWidth);
    DrawItem(painter, index, rect, selected);
    return painter.GetOps();
}

namespace {

// The owner-drawn list: the combo's own function draws the dropped items and, as an owner-drawn
// drop-down list does, the chosen item in the closed control (never as selected there); an editable
// combo's control is its text box.
class OwnerDrawnCombo : public wxOwnerDrawnComboBox {
public:
    OwnerDrawnCombo(wxWindow* parent, long style, const ComboBox& owner) : m_owner(owner)
    {
        Create(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr, style);
        Bind(wxEVT_CHAR_HOOK, &OwnerDrawnCombo::KeyWhileDropped, this);
    }
    // The dropped list is a popup window the focus never reaches (inside a modal dialog the toolkit
    // gives it no keys at all): while it is open the combo, which keeps the focus, moves through the
    // list with the arrow and page keys, takes the item with Enter and closes it with Esc.
    void KeyWhileDropped(wxKeyEvent& e)
    {
        wxVListBox* list = IsPopupShown() ? GetVListBoxComboPopup() : nullptr;
        const int count = static_cast<int>(GetCount());
        if (!list || count == 0) return e.Skip();
        const int at = list->GetSelection();
        const int page = std::max(1, static_cast<int>(list->GetVisibleRowsEnd() - list->GetVisibleRowsBegin()) - 1);
        int next = at;
        switch (e.GetKeyCode()) {
        case WXK_DOWN: next = at < 0 ? 0 : at + 1; break;
        case WXK_UP: next = at < 0 ? 0 : at - 1; break;
        case WXK_PAGEDOWN: next = at + page; break;
        case WXK_PAGEUP: next = at - page; break;
        case WXK_HOME: next = 0; break;
        case WXK_END: next = count - 1; break;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER: {
            Dismiss();
            if (at < 0) return;
            SetSelection(at);
            wxCommandEvent chosen(wxEVT_COMBOBOX, GetId());
            chosen.SetEventObject(this);
            chosen.SetInt(at);
            chosen.SetString(GetString(static_cast<unsigned>(at)));
            ProcessWindowEvent(chosen);
            return;
        }
        case WXK_ESCAPE: Dismiss(); return;
        default: return e.Skip();
        }
        next = std::clamp(next, 0, count - 1);
        list->SetSelection(next);
        list->ScrollToRow(static_cast<size_t>(next));
        list->Refresh();
    }
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override
    {
        if (item < 0) return;
        dc.SetFont(GetFont());
        const bool control = (flags & wxODCB_PAINTING_CONTROL) != 0;
        const Rect r{rect.x, rect.y, rect.GetRight() + 1, rect.GetBottom() + 1};
        DcPainter painter(dc, r, Rgb(255, 255, 255), Rgb(0, 0, 0));
        m_owner.DrawItem(painter, item, r, !control && (flags & wxODCB_PAINTING_SELECTED) != 0);
    }

private:
    const ComboBox& m_owner;
};

template <typename W>
void FillCombo(W* w, const std::vector<CString>& items, int sel, bool editable, const CString& text)
{
    w->Clear();
    for (const CString& item : items) w->Append(ToWx(item));
    if (sel >= 0) w->SetSelection(sel);
    else if (editable) w->ChangeValue(ToWx(text));
}

}  // namespace

wxWindow* ComboBox::BuildPeer(wxWindow* parentPeer)
{
    wxWindow* peer = nullptr;
    wxTextEntry* entry = nullptr;
    if (m_itemDraw) {
        auto* w = new OwnerDrawnCombo(parentPeer, m_editable ? 0 : wxCB_READONLY, *this);
        peer = w;
        entry = w;
    } else {
        auto* w = new wxComboBox(parentPeer, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                 m_editable ? 0 : wxCB_READONLY);
        // The toolkit leaves the keyboard on the drop button once the dropped list closes (a name picked with
        // the mouse), where Enter reached no dialog and typing no field: the combo takes it back, as a combo
        // keeps the focus on the design's system.
        w->Bind(wxEVT_COMBOBOX_CLOSEUP, [w](wxCommandEvent& e) {
            e.Skip();
            w->CallAfter([w] {
                if (!w->IsBeingDeleted()) w->SetFocus();
            });
        });
        peer = w;
        entry = w;
    }
    peer->SetFont(KitFont());
    if (!m_editable) {
        // The kit's style sheet hides its entry's caret (LoadKitStyle).
        using SetName = void (*)(void*, const char*);
        static auto setName = ToolkitCall<SetName>("gtk_widget_set_name");
        if (setName && peer->GetHandle()) setName(peer->GetHandle(), "kvx-drop-down-list");
    }
    if (m_editable && !m_cue.IsEmpty()) ShowCue(*entry, ComboEntryWidget(peer), m_cue, m_cueColour);
    peer->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) { Choose(e.GetSelection()); });
    peer->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& e) {
        e.Skip();
        DropDown();
    });
    if (m_editable) {
        peer->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
            if (m_syncing) return;
            m_text = FromWx(e.GetString());
            if (m_onEditChange) m_onEditChange();
        });
    }
    return peer;
}

void ComboBox::SyncPeer()
{
    std::vector<CString> items;
    for (const auto& item : m_items) items.push_back(item.text);
    m_syncing = true;
    if (auto* owner = dynamic_cast<OwnerDrawnCombo*>(GetPeer())) FillCombo(owner, items, m_sel, m_editable, m_text);
    else FillCombo(static_cast<wxComboBox*>(GetPeer()), items, m_sel, m_editable, m_text);
    if (m_caretToEnd && m_editable) {
        if (auto* entry = dynamic_cast<wxTextEntry*>(GetPeer())) entry->SetInsertionPointEnd();
        m_caretToEnd = false;
    }
    m_syncing = false;
}

void ComboBox::MoveCaretToEnd()
{
    m_caretToEnd = true;
    if (GetPeer()) SyncPeer();
}

ProgressBar::ProgressBar(int id) : Window(id) {}

void ProgressBar::SetRange(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    if (GetPeer()) SyncPeer();
}

void ProgressBar::SetPos(int pos)
{
    m_pos = pos;
    if (GetPeer()) SyncPeer();
}

void ProgressBar::SetBkColor(Colour colour)
{
    m_bkColour = colour;
    if (GetPeer()) SyncPeer();
}

void ProgressBar::SetMarquee(bool on, unsigned intervalMs)
{
    m_marquee = on;
    m_marqueeStep = 0;
    if (on) {
        SetTimer(kMarqueeTimer, intervalMs, [this] {
            m_marqueeStep = (m_marqueeStep + 1) % kMarqueeSteps;
            if (GetPeer()) SyncPeer();
        });
    } else {
        KillTimer(kMarqueeTimer);
    }
    if (GetPeer()) SyncPeer();
}

std::pair<int, int> ProgressBar::MarqueeBlock(int width, int step)
{
    // The round starts with the block wholly in at the left end (a bar just shown shows it); its left end
    // runs out to the right end, and the rest of the round brings it in again from the left.
    const int block = std::max(width / 4, 1);
    int left = static_cast<int>(static_cast<long long>(width + block) * step / kMarqueeSteps);
    if (left > width) left -= width + block;
    return {std::clamp(left, 0, width), std::clamp(left + block, 0, width)};
}

void ProgressBar::StepIt(int step)
{
    int next = m_pos + step;
    // Past the end the bar starts again at the bottom, as the platform's bar does.
    if (next > m_upper) next = m_lower + (next - m_upper);
    SetPos(next);
}

// Drawn by the kit as the platform's bar (a thin frame, filled from the left in the highlight colour
// over the bar's background): the theme's gauge ignores a background colour.
wxWindow* ProgressBar::BuildPeer(wxWindow* parentPeer)
{
    auto* w = new wxWindow(parentPeer, wxID_ANY, wxDefaultPosition, wxSize(100, 16),
                           wxBORDER_SIMPLE | wxFULL_REPAINT_ON_RESIZE);
    w->SetBackgroundStyle(wxBG_STYLE_PAINT);
    w->Bind(wxEVT_PAINT, [this, w](wxPaintEvent&) {
        wxPaintDC dc(w);
        wxSize size = w->GetClientSize();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(
            wxBrush(m_bkColour == CLR_DEFAULT ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE) : ToWx(m_bkColour)));
        dc.DrawRectangle(0, 0, size.x, size.y);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
        if (m_marquee) {
            const auto [from, to] = MarqueeBlock(size.x, m_marqueeStep);
            if (to > from) dc.DrawRectangle(from, 0, to - from, size.y);
            return;
        }
        long long span = static_cast<long long>(m_upper) - m_lower;
        long long done = std::clamp(static_cast<long long>(m_pos) - m_lower, 0LL, std::max(span, 0LL));
        int filled = span > 0 ? static_cast<int>(size.x * done / span) : 0;
        dc.DrawRectangle(0, 0, filled, size.y);
    });
    return w;
}

void ProgressBar::SyncPeer() { GetPeer()->Refresh(); }

}  // namespace uikit

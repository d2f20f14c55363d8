/*
 * Keeps two button bars, a menu bar and a tool bar, as plain lists of button records and mirrors
 * them into wxWidgets windows once a peer panel exists. A change to a list's structure goes into
 * the records first, and SyncPeer then rebuilds the controls from them, so a bar can be filled
 * before it has a window. The tool bar works in one of two modes: laid out by a sizer with real
 * toolkit buttons, or self-drawn, where rectangles, hit testing, painting and mouse tracking are
 * handled here and only combos and kit windows are real children. In both modes a button ends in
 * Click, which checks the enabled flags and passes the button's id to OnCommand.
 */
#include "uikit/Bars.h"

#include <algorithm>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include "DcPainter.h"
#include "PictureWx.h"
#include "UiState.h"
#include "uikit/WindowInput.h"

namespace uikit {

namespace {

// The pixels a bar's text button keeps free on each side of its label.
constexpr int kLabelPadding = 2;

}  // namespace

void MenuBar::RemoveAllButtons()
{
    m_buttons.clear();
    if (GetPeer()) SyncPeer();
}

void MenuBar::AppendButton(const CString& caption, Menu&& menu)
{
    m_buttons.push_back(Button{caption, std::move(menu)});
    if (GetPeer()) SyncPeer();
}

// Track gives back the chosen command, and 0 counts as nothing chosen, so closing the menu without
// a pick sends no command. A bad index or a disabled bar opens nothing.
void MenuBar::OpenMenu(int index)
{
    if (index < 0 || index >= GetCount() || !m_enabled) return;
    int chosen = m_buttons[static_cast<size_t>(index)].menu.Track(Point{0, 0});
    if (chosen != 0) OnCommand(chosen);
}

wxWindow* MenuBar::BuildPeer(wxWindow* parentPeer)
{
    auto* panel = new wxPanel(parentPeer, wxID_ANY);
    panel->SetFont(KitFont());
    return panel;
}

void MenuBar::SyncPeer()
{
    auto* panel = static_cast<wxPanel*>(GetPeer());
    // All the children here are buttons made by this method, so they can go wholesale, unlike in
    // ToolBar::SyncPeer, which has to spare the kit windows.
    panel->DestroyChildren();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (int i = 0; i < GetCount(); ++i) {
        auto* b = new wxButton(panel, wxID_ANY, ToWx(m_buttons[static_cast<size_t>(i)].caption), wxDefaultPosition,
                               wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE);
        b->SetFont(KitFont());
        // The handler keeps the index, not a reference to the record, because the vector may
        // reallocate. The index stays right because each change to the list rebuilds the buttons.
        b->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { OpenMenu(i); });
        row->Add(b, 0, wxALL, 1);
    }
    panel->SetSizer(row, true);
    panel->Layout();
}

ImageList& ToolBar::SharedImages(ImageKind kind)
{
    // One set of lists for the whole program, built on first use and shared by every bar; kind is
    // used directly as the index, so it must lie in 0 to 2.
    static ImageList lists[3];
    return lists[kind];
}

void ToolBar::SetLockedImages(Size button, Size image)
{
    m_locked = true;
    m_buttonSize = button;
    m_imageSize = image;
    for (auto& list : m_own) list.SetImageSize(image);
}

void ToolBar::AppendButton(int id, int image, const CString& text)
{
    Button b;
    b.id = id;
    b.image = image;
    b.text = text;
    m_buttons.push_back(std::move(b));
    if (GetPeer()) SyncPeer();
}

void ToolBar::AppendSeparator()
{
    Button b;
    b.separator = true;
    m_buttons.push_back(std::move(b));
    if (GetPeer()) SyncPeer();
}

// Acts as if the user had picked the item: it stores the selection, updates the box and then sends
// the command. Click comes last so that the command's handler already finds the new selection.
void ToolBar::ChooseCombo(int index, int item)
{
    if (index < 0 || index >= GetCount() || !m_buttons[static_cast<size_t>(index)].combo) return;
    Button& b = m_buttons[static_cast<size_t>(index)];
    if (item < 0 || item >= static_cast<int>(b.items.size())) return;
    b.selected = item;
    if (GetPeer()) SyncPeer();
    Click(index);
}

// Changes the selection without sending a command: wxChoice raises no event for a selection set
// from code. The existing box is updated in place, so nothing is rebuilt.
void ToolBar::SetComboSelection(int index, int item)
{
    if (index < 0 || index >= GetCount() || !m_buttons[static_cast<size_t>(index)].combo) return;
    Button& b = m_buttons[static_cast<size_t>(index)];
    if (item < 0 || item >= static_cast<int>(b.items.size()) || b.selected == item) return;
    b.selected = item;
    if (static_cast<size_t>(index) < m_buttonPeers.size())
        if (auto* c = dynamic_cast<wxChoice*>(m_buttonPeers[static_cast<size_t>(index)])) c->SetSelection(item);
}

// A negative selected leaves the box with no item chosen, and a width of 0 or less lets the
// toolkit pick the width; see MakeCombo.
void ToolBar::AppendCombo(int id, const std::vector<CString>& items, int selected, int width)
{
    Button b;
    b.id = id;
    b.combo = true;
    b.items = items;
    b.selected = selected;
    b.width = width;
    m_buttons.push_back(std::move(b));
    if (GetPeer()) SyncPeer();
}

void ToolBar::AppendWindow(int id, Window* window, int width)
{
    if (!window) return;
    Button b;
    b.id = id;
    b.window = window;
    b.width = width;
    m_buttons.push_back(std::move(b));
    // The window is created before SyncPeer runs, since the layout there passes over a window that
    // has no peer yet.
    window->Create(this);
    if (GetPeer()) SyncPeer();
}

CString ToolBar::GetToolTipText(int index) const
{
    if (index < 0 || index >= GetCount()) return CString();
    const Button& b = m_buttons[static_cast<size_t>(index)];
    return b.tooltip.IsEmpty() ? b.text : b.tooltip;
}

void ToolBar::SetToolTip(int index, const CString& tip)
{
    if (index < 0 || index >= GetCount()) return;
    Button& b = m_buttons[static_cast<size_t>(index)];
    if (b.tooltip == tip) return;
    b.tooltip = tip;
    if (!GetPeer()) return;
    // Only the tip changes, also under the pointer (a button whose tip follows its state): the bar's
    // windows stay as they are, where a rebuild would close a list the user has open.
    const CString shown = GetToolTipText(index);
    const auto show = [&shown](wxWindow* w) {
        if (shown.IsEmpty()) w->UnsetToolTip();
        else w->SetToolTip(ToWx(shown));
    };
    // The tip belongs to whichever window gets the pointer: the toolkit control, the kit window,
    // or in a self-drawn bar the panel itself. The panel has one tip for all its drawn buttons, so
    // it changes only if this button is the hot one; MouseInput sets the tip for the others when
    // the pointer reaches them.
    if (static_cast<size_t>(index) < m_buttonPeers.size() && m_buttonPeers[static_cast<size_t>(index)])
        show(m_buttonPeers[static_cast<size_t>(index)]);
    else if (b.window && b.window->GetPeer()) show(b.window->GetPeer());
    else if (m_selfDrawn && index == m_hot) show(GetPeer());
}

void ToolBar::SetRowHeight(int height)
{
    m_rowHeight = std::max(0, height);
    if (wxWindow* panel = GetPeer()) {
        // A height of -1 lifts the minimum again, so setting the row height to 0 returns the bar
        // to its natural height.
        panel->SetMinSize(wxSize(-1, m_rowHeight > 0 ? m_rowHeight : -1));
        SyncPeer();
    }
}

void ToolBar::SetButtonRect(int index, const Rect& rect)
{
    if (index >= 0 && index < GetCount()) m_buttons[static_cast<size_t>(index)].rect = rect;
}

// The result is in the panel's coordinates, with right and bottom exclusive: a control at x 10
// that is 24 wide gives left 10 and right 34. Without a toolkit window the stored rectangle is
// returned.
Rect ToolBar::GetButtonRect(int index) const
{
    if (index < 0 || index >= GetCount()) return Rect{};
    const Button& b = m_buttons[static_cast<size_t>(index)];
    if (m_selfDrawn) return b.rect;
    // A bar laid out by the toolkit: where its window for the button stands.
    wxWindow* w = b.window                                            ? b.window->GetPeer()
                  : static_cast<size_t>(index) < m_buttonPeers.size() ? m_buttonPeers[static_cast<size_t>(index)]
                                                                      : nullptr;
    if (!w) return b.rect;
    const wxRect r = w->GetRect();
    return Rect{r.x, r.y, r.x + r.width, r.y + r.height};
}

// Finds drawn buttons only, as combos and kit windows take their own mouse input. Disabled buttons
// are found too, so they still show a tip; Click is what refuses them. Where rectangles overlap,
// the lowest index wins.
int ToolBar::HitTest(Point p) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const Button& b = m_buttons[static_cast<size_t>(i)];
        if (!b.separator && !b.combo && !b.window && b.id != 0 && b.rect.Contains(p)) return i;
    }
    return -1;
}

// The looks are 0 disabled, 1 normal, 2 under the pointer and 3 held down. A button pressed and
// then dragged off falls back to 1, and returns to 3 when the pointer comes back with the press
// still on.
int ToolBar::GetButtonLook(int index) const
{
    if (index < 0 || index >= GetCount()) return 0;
    if (!m_enabled || !m_buttons[static_cast<size_t>(index)].enabled) return 0;
    if (index == m_pressed && index == m_hot) return 3;
    return index == m_hot ? 2 : 1;
}

Size ToolBar::GetClientSize() const
{
    if (wxWindow* peer = GetPeer()) {
        const wxSize s = peer->GetClientSize();
        return Size{s.x, s.y};
    }
    // Before there is a peer the bar's own rectangle stands in, so layout and recording also work
    // without a window.
    return Size{m_rect.Width(), m_rect.Height()};
}

void ToolBar::PlaceWindows()
{
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const Button& b = m_buttons[i];
        // A rectangle with no width means the button has not been placed, and its window is left
        // where it is.
        if (b.window && b.rect.Width() > 0) b.window->MoveWindow(b.rect);
        if (b.combo && i < m_buttonPeers.size() && m_buttonPeers[i] && b.rect.Width() > 0) {
            // A toolkit list box shorter than its text would cut it: it grows about its middle.
            const int height = std::max(b.rect.Height(), m_buttonPeers[i]->GetBestSize().y);
            // For example, a rectangle 18 high with its top at 100 and a box needing 24 gives
            // height 24 and top 100 - 6 / 2 = 97, so 3 pixels stick out on each side.
            const int top = b.rect.top - (height - b.rect.Height()) / 2;
            m_buttonPeers[i]->SetSize(b.rect.left, top, b.rect.Width(), height);
        }
    }
}

// PlaceWindows reads the button rectangles, so it must follow AdjustLocations, and the drawing is
// recorded after both.
void ToolBar::Relayout()
{
    if (!m_selfDrawn) return;
    AdjustLocations(GetClientSize());
    PlaceWindows();
    Invalidate();
}

// Runs the drawing code at once into a recorder and keeps the result in m_lastPaint, with or
// without a peer. The real painting follows later in the panel's paint handler, which clears the
// background itself, hence no erase in Refresh.
void ToolBar::Invalidate()
{
    if (!m_selfDrawn) return;
    const Size client = GetClientSize();
    RecordingPainter recorder(Rect{0, 0, client.cx, client.cy}, CLR_DEFAULT, 0, PlainTextWidth);
    OnFillBackground(recorder, client);
    m_lastPaint = recorder.GetOps();
    if (wxWindow* peer = GetPeer()) peer->Refresh(false);
}

void ToolBar::InvalidateRect(const Rect& rect)
{
    if (!m_selfDrawn) return;
    const Size client = GetClientSize();
    // The whole bar is recorded even though only a part is refreshed, so that m_lastPaint still
    // describes the complete picture.
    RecordingPainter recorder(Rect{0, 0, client.cx, client.cy}, CLR_DEFAULT, 0, PlainTextWidth);
    OnFillBackground(recorder, client);
    m_lastPaint = recorder.GetOps();
    if (wxWindow* peer = GetPeer()) {
        const wxRect area(rect.left, rect.top, rect.Width(), rect.Height());
        peer->RefreshRect(area, false);
    }
}

// Tracks the button under the pointer (m_hot) and the one the press began on (m_pressed), with -1
// for none. A click needs both to agree on release: press on 2, drag to 3 and let go gives no
// click; drag back to 2 first and it gives one.
void ToolBar::MouseInput(unsigned message, unsigned keys, Point p)
{
    if (!m_selfDrawn) return;
    OnBarMouse(message, keys, p);
    const int before = m_hot, pressedBefore = m_pressed;
    if (message == WM_MOUSELEAVE) {
        // Leaving the panel drops the press as well, so coming back with the button held and
        // releasing there does not click.
        m_hot = m_pressed = -1;
    } else {
        m_hot = HitTest(p);
        if (message == WM_LBUTTONDOWN) m_pressed = m_hot;
    }
    int clicked = -1;
    if (message == WM_LBUTTONUP) {
        if (m_pressed >= 0 && m_pressed == m_hot) clicked = m_pressed;
        m_pressed = -1;
    }
    if (m_hot != before || m_pressed != pressedBefore) {
        if (wxWindow* peer = GetPeer()) {
            const CString tip = m_hot >= 0 ? GetToolTipText(m_hot) : CString();
            if (tip.IsEmpty()) peer->UnsetToolTip();
            else peer->SetToolTip(ToWx(tip));
        }
        Invalidate();
    }
    // Last: the command may rebuild or close the bar.
    if (clicked >= 0) Click(clicked);
}

// Only the pointer is cleared; the record stays, so the indexes of the buttons after it do not
// shift.
void ToolBar::OnChildDestroyed(Window* child)
{
    for (Button& b : m_buttons)
        if (b.window == child) b.window = nullptr;
}

// The common gate for clicks from toolkit buttons, combos and drawn buttons: separators, buttons
// with id 0 and anything disabled send no command.
void ToolBar::Click(int index)
{
    if (index < 0 || index >= GetCount() || !m_enabled) return;
    const Button& b = m_buttons[static_cast<size_t>(index)];
    if (!b.separator && b.id != 0 && b.enabled) OnCommand(b.id);
}

void ToolBar::RemoveAllButtons()
{
    m_buttons.clear();
    if (GetPeer()) SyncPeer();
}

// A margin of 0 or more is also the mark of a right-aligned button, so a negative one is raised to
// 0 to keep the mark set.
void ToolBar::SetRightAligned(int index, int margin)
{
    if (index < 0 || index >= GetCount()) return;
    m_buttons[static_cast<size_t>(index)].rightMargin = std::max(0, margin);
    if (GetPeer()) SyncPeer();
}

void ToolBar::SetButtonState(int index, bool enabled, bool checked)
{
    if (index < 0 || index >= GetCount()) return;
    Button& b = m_buttons[static_cast<size_t>(index)];
    if (b.enabled == enabled && b.checked == checked) return;
    b.enabled = enabled;
    b.checked = checked;
    if (GetPeer() && static_cast<size_t>(index) < m_buttonPeers.size() && m_buttonPeers[static_cast<size_t>(index)])
        m_buttonPeers[static_cast<size_t>(index)]->Enable(enabled);
}

wxWindow* ToolBar::BuildPeer(wxWindow* parentPeer)
{
    auto* panel = new wxPanel(parentPeer, wxID_ANY);
    panel->SetFont(KitFont());
    if (m_rowHeight > 0) panel->SetMinSize(wxSize(-1, m_rowHeight));
    if (m_selfDrawn) {
        // wxAutoBufferedPaintDC requires this style; it also stops the toolkit from erasing the
        // background before each paint, which would flicker.
        panel->SetBackgroundStyle(wxBG_STYLE_PAINT);
        panel->Bind(wxEVT_PAINT, [this, panel](wxPaintEvent&) {
            wxAutoBufferedPaintDC dc(panel);
            dc.SetBackground(wxBrush(panel->GetBackgroundColour()));
            dc.Clear();
            dc.SetFont(panel->GetFont());
            const wxSize client = panel->GetClientSize();
            DcPainter painter(dc, Rect{0, 0, client.x, client.y}, CLR_DEFAULT, 0);
            OnFillBackground(painter, Size{client.x, client.y});
        });
        panel->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
            // Skipping the event lets the toolkit's own size handling run as well.
            e.Skip();
            Relayout();
        });
        // Builds one handler per message, turning the toolkit's mouse events into the message and
        // key flags that MouseInput takes.
        auto mouse = [this](unsigned message) {
            return [this, message](wxMouseEvent& e) {
                e.Skip();
                const unsigned keys = (e.LeftIsDown() ? MK_LBUTTON : 0) | (e.ShiftDown() ? MK_SHIFT : 0) |
                                      (e.ControlDown() ? MK_CONTROL : 0);
                MouseInput(message, keys, Point{e.GetX(), e.GetY()});
            };
        };
        panel->Bind(wxEVT_MOTION, mouse(WM_MOUSEMOVE));
        panel->Bind(wxEVT_LEFT_DOWN, mouse(WM_LBUTTONDOWN));
        panel->Bind(wxEVT_LEFT_UP, mouse(WM_LBUTTONUP));
        panel->Bind(wxEVT_LEAVE_WINDOW, mouse(WM_MOUSELEAVE));
    }
    return panel;
}

// Makes the list box for one combo record. SyncPeer must have sized m_buttonPeers first, because
// the box is stored there by index, and also in m_ownPeers so that the next rebuild destroys it.
wxWindow* ToolBar::MakeCombo(wxWindow* panel, int index)
{
    const Button& b = m_buttons[static_cast<size_t>(index)];
    wxArrayString items;
    for (const auto& item : b.items) items.Add(ToWx(item));
    auto* c = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxSize(b.width > 0 ? b.width : -1, -1), items);
    if (b.selected >= 0) c->SetSelection(b.selected);
    c->Enable(b.enabled);
    const CString tip = GetToolTipText(index);
    if (!tip.IsEmpty()) c->SetToolTip(ToWx(tip));
    c->Bind(wxEVT_CHOICE, [this, index](wxCommandEvent& e) {
        // The box already shows the user's pick, so only the record has to catch up, and it does
        // so before the command goes out.
        m_buttons[static_cast<size_t>(index)].selected = e.GetSelection();
        Click(index);
    });
    m_buttonPeers[static_cast<size_t>(index)] = c;
    m_ownPeers.push_back(c);
    return c;
}

void ToolBar::SyncPeer()
{
    auto* panel = static_cast<wxPanel*>(GetPeer());
    // Only what this made goes: the kit windows standing in the row are the bar's children.
    panel->SetSizer(nullptr, true);
    for (wxWindow* w : m_ownPeers) w->Destroy();
    m_ownPeers.clear();
    // One slot per button, in the same order; separators and kit windows keep a null slot, so
    // readers have to check for it.
    m_buttonPeers.assign(m_buttons.size(), nullptr);
    if (m_selfDrawn) {
        for (int i = 0; i < GetCount(); ++i) {
            const Button& b = m_buttons[static_cast<size_t>(i)];
            if (b.window && b.window->GetPeer() && !GetToolTipText(i).IsEmpty())
                b.window->GetPeer()->SetToolTip(ToWx(GetToolTipText(i)));
            if (b.combo) MakeCombo(panel, i);
        }
        Relayout();
        return;
    }
    // In a bar docked left or right the buttons run downwards, so the separator lines between them
    // turn horizontal.
    bool vertical = m_docking == CBRS_ALIGN_LEFT || m_docking == CBRS_ALIGN_RIGHT;
    auto* row = new wxBoxSizer(vertical ? wxVERTICAL : wxHORIZONTAL);
    bool pushedRight = false;
    int rightMargin = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const Button& b = m_buttons[static_cast<size_t>(i)];
        // One stretch spacer before the first right-aligned button pushes it and everything after
        // it to the end. Only that first button's margin counts; those of later ones are not read.
        if (b.rightMargin >= 0 && !pushedRight) {
            row->AddStretchSpacer();
            pushedRight = true;
            rightMargin = b.rightMargin;
        }
        if (b.separator) {
            auto* line = new wxStaticLine(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                          vertical ? wxLI_HORIZONTAL : wxLI_VERTICAL);
            m_ownPeers.push_back(line);
            row->Add(line, 0, wxEXPAND | wxALL, 2);
            continue;
        }
        if (b.window) {
            if (wxWindow* w = b.window->GetPeer()) {
                w->SetMinSize(wxSize(b.width > 0 ? b.width : -1, -1));
                if (!GetToolTipText(i).IsEmpty()) w->SetToolTip(ToWx(GetToolTipText(i)));
                row->Add(w, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
            }
            continue;
        }
        if (b.combo) {
            row->Add(MakeCombo(panel, i), 0, wxALL, 1);
            continue;
        }
        // The hot image list decides the kind of control: with a picture and m_textBeside the text
        // stands beside it, with a picture alone it is a bitmap button, and without a picture the
        // text is the label.
        const Picture* picture = Images(kHotImages).Get(b.image);
        wxWindow* w = nullptr;
        if (picture && m_textBeside && !b.text.IsEmpty()) {
            auto* button =
                new wxButton(panel, wxID_ANY, ToWx(b.text), wxDefaultPosition,
                             wxSize(-1, m_buttonSize.cy > 0 ? m_buttonSize.cy : -1), wxBU_EXACTFIT | wxBORDER_NONE);
            button->SetBitmap(ToWxBitmap(*picture), wxLEFT);
            w = button;
        } else if (picture) {
            w = new wxBitmapButton(panel, wxID_ANY, ToWxBitmap(*picture), wxDefaultPosition, wxDefaultSize,
                                   wxBORDER_NONE);
        } else {
            w = new wxButton(panel, wxID_ANY, ToWx(b.text), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
            // At least as wide as its label in the font it has (kLabelPadding on each side): the toolkit
            // fits it to the font it draws in, which at a fractional point size is a pixel or so smaller
            // a character than the font's own measure ("构件显示控制" 74 pixels wide for 78).
            wxClientDC dc(w);
            dc.SetFont(w->GetFont());
            // For the 78-pixel label above this gives 78 + 2 * 2 = 82 as the least width.
            const int least = dc.GetTextExtent(ToWx(b.text)).x + 2 * kLabelPadding;
            if (w->GetBestSize().x < least) w->SetMinSize(wxSize(least, -1));
        }
        CString tip = GetToolTipText(i);
        if (!tip.IsEmpty()) w->SetToolTip(ToWx(tip));
        w->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { Click(i); });
        w->Enable(b.enabled);
        m_buttonPeers[static_cast<size_t>(i)] = w;
        m_ownPeers.push_back(w);
        // A text button takes the row's height (a combo box is taller than a fitted label), so it
        // stands level with the combos beside it and its label sits in its middle.
        row->Add(w, 0, wxALL | (picture ? 0 : wxEXPAND), 1);
    }
    // The last of the right-aligned buttons ends `margin` pixels before the bar's end, its own 1-pixel
    // border counted in.
    if (pushedRight && rightMargin > 1) row->AddSpacer(rightMargin - 1);
    panel->SetSizer(row, true);
    panel->Layout();
}

}  // namespace uikit

/*
 * Keeps a table from button to colours and hover flag, and builds a window that draws a button
 * from its entry. SetButtonLook has to come before the peer is built, because BuildLookedButton
 * returns null for a button without an entry. The paint handler reads the table each time, so
 * colours set later show at the next repaint. Mouse events on the window change the hover flag
 * through ButtonMouseEnter and ButtonMouseLeave.
 */
#include "uikit/ButtonLook.h"

#include <unordered_map>

#include <wx/dcbuffer.h>
#include <wx/window.h>

#include "DrawnTexts.h"
#include "UiState.h"
#include "WindowHooks.h"
#include "uikit/Controls.h"

namespace uikit {

namespace {

struct LookRecord {
    ButtonLook look;
    bool hover = false;
};

std::unordered_map<const Window*, LookRecord>& Looks()
{
    static auto* looks = new std::unordered_map<const Window*, LookRecord>();  // outlives every window
    return *looks;
}

// The pointer survives additions for other buttons, since unordered_map does not move its
// elements; erasing this button's entry ends it.
LookRecord* FindLook(const Window* button)
{
    auto it = Looks().find(button);
    return it == Looks().end() ? nullptr : &it->second;
}

}  // namespace

namespace hooks {

void ForgetButtonLook(Window* window)
{
    // Entries are keyed by address, so one left behind would pass its look to a later button at
    // the same address.
    if (!Looks().empty()) Looks().erase(window);
}

wxWindow* BuildLookedButton(Button& button, wxWindow* parentPeer)
{
    if (!FindLook(&button)) return nullptr;
    // At best its text with a native button's room round it.
    auto* w = new KitDrawnWindow(parentPeer, [&button](const wxWindow& self) {
        constexpr int kSides = 2 * 12;
        constexpr int kAboveAndBelow = 2 * 5;
        // Text of 60 by 16 pixels gives a best size of 84 by 26.
        return self.GetTextExtent(ToWx(button.GetWindowText())) + wxSize(kSides, kAboveAndBelow);
    });
    w->SetFont(KitFont());
    w->SetBackgroundStyle(wxBG_STYLE_PAINT);
    w->Bind(wxEVT_PAINT, [&button, w](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(w);
        // Looked up at each paint because the entry may have been forgotten. The paint DC above is
        // still created, as a paint handler must do.
        const LookRecord* r = FindLook(&button);
        if (!r) return;
        const wxSize size = w->GetClientSize();
        dc.SetPen(wxPen(ToWx(r->hover ? r->look.hoverFrame : r->look.frame)));
        dc.SetBrush(wxBrush(ToWx(r->look.face)));
        dc.DrawRectangle(0, 0, size.x, size.y);
        dc.SetFont(w->GetFont());
        dc.SetTextForeground(button.IsWindowEnabled() ? ToWx(r->look.text) : wxColour(160, 160, 160));
        const wxString text = ToWx(button.GetWindowText());
        const wxSize extent = dc.GetTextExtent(text);
        drawn::Note(dc, text, Rect{0, 0, size.x, size.y});
        dc.DrawText(text, (size.x - extent.x) / 2, (size.y - extent.y) / 2);
    });
    w->Bind(wxEVT_ENTER_WINDOW, [&button](wxMouseEvent& e) {
        e.Skip();
        ButtonMouseEnter(button);
    });
    w->Bind(wxEVT_LEAVE_WINDOW, [&button](wxMouseEvent& e) {
        e.Skip();
        ButtonMouseLeave(button);
    });
    w->Bind(wxEVT_LEFT_DOWN, [w](wxMouseEvent& e) {
        e.Skip();
        // With the mouse captured, the release arrives here even when it happens outside the
        // button.
        if (!w->HasCapture()) w->CaptureMouse();
    });
    // wxWidgets requires a handler for lost capture. The next release then finds no capture and
    // does not click.
    w->Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    w->Bind(wxEVT_LEFT_UP, [&button, w](wxMouseEvent& e) {
        e.Skip();
        if (!w->HasCapture()) return;
        // Released before Click, so whatever the click opens starts with a free mouse. A release
        // outside the client area clicks nothing.
        w->ReleaseMouse();
        if (wxRect(w->GetClientSize()).Contains(e.GetPosition())) button.Click();
    });
    return w;
}

}  // namespace hooks

// Creates the entry on first use; a later call replaces the colours and keeps the hover flag.
void SetButtonLook(Button& button, const ButtonLook& look) { Looks()[&button].look = look; }

const ButtonLook* GetButtonLook(const Button& button)
{
    const LookRecord* r = FindLook(&button);
    return r ? &r->look : nullptr;
}

void ButtonMouseEnter(Button& button)
{
    LookRecord* r = FindLook(&button);
    if (!r || r->hover) return;
    r->hover = true;
    if (button.GetPeer()) button.GetPeer()->Refresh();
}

void ButtonMouseLeave(Button& button)
{
    LookRecord* r = FindLook(&button);
    if (!r || !r->hover) return;
    r->hover = false;
    if (button.GetPeer()) button.GetPeer()->Refresh();
}

bool IsButtonHovered(const Button& button)
{
    const LookRecord* r = FindLook(&button);
    return r && r->hover;
}

Colour GetShownFrameColour(const Button& button)
{
    const LookRecord* r = FindLook(&button);
    if (!r) return CLR_DEFAULT;
    return r->hover ? r->look.hoverFrame : r->look.frame;
}

}  // namespace uikit

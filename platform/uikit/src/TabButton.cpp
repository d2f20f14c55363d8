/*
 * Keeps a picture, a tooltip and a cursor choice in members, so they can be set before the native
 * button exists, and passes a change on through SyncPeer once it does. A click on the native
 * button is forwarded to the kit's Click.
 */
#include "uikit/TabButton.h"

#include <wx/bmpbuttn.h>
#include <wx/cursor.h>

#include "PictureWx.h"
#include "UiState.h"

namespace uikit {

TabButton::TabButton(int id) : Button(id) {}

void TabButton::SetPicture(const Picture& picture)
{
    m_picture = picture;
    if (GetPeer()) SyncPeer();
}

void TabButton::SetTooltip(const CString& tooltip)
{
    m_tooltip = tooltip;
    if (GetPeer()) SyncPeer();
}

void TabButton::SetHandCursor(bool hand)
{
    m_hand = hand;
    if (GetPeer()) SyncPeer();
}

wxWindow* TabButton::BuildPeer(wxWindow* parentPeer)
{
    // A width or height not set yet falls back to 20 pixels, each on its own: 0 by 30 becomes 20
    // by 30.
    Rect r = GetWindowRect();
    auto* w = new wxBitmapButton(parentPeer, wxID_ANY, ToWxBitmap(m_picture), wxPoint(r.left, r.top),
                                 wxSize(r.Width() > 0 ? r.Width() : 20, r.Height() > 0 ? r.Height() : 20), wxBORDER_NONE);
    w->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Click(); });
    w->Raise();  // over the strip, which lies under it
    return w;
}

void TabButton::SyncPeer()
{
    auto* w = static_cast<wxBitmapButton*>(GetPeer());
    // An empty picture leaves the bitmap already on the button in place.
    if (!m_picture.IsEmpty()) w->SetBitmap(ToWxBitmap(m_picture));
    w->SetToolTip(ToWx(m_tooltip));
    w->SetCursor(m_hand ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
}

}  // namespace uikit

/*
 * Keeps a picture button's pictures, tooltip, cursor choice and hover flag as plain members and
 * copies them to a native wxBitmapButton. Each setter and hover handler stores its value first and
 * calls SyncPeer only when a peer exists, so the button can be set up before it is built.
 */
#include "uikit/BitmapButton.h"

#include <wx/bmpbuttn.h>
#include <wx/cursor.h>

#include "PictureWx.h"
#include "ToolkitCall.h"
#include "UiState.h"

namespace uikit {

BitmapButton::BitmapButton(int id) : Button(id) {}

void BitmapButton::SetPicture(const Picture& picture)
{
    m_picture = picture;
    if (GetPeer()) SyncPeer();
}

void BitmapButton::SetHoverPicture(const Picture& picture)
{
    m_hoverPicture = picture;
    if (GetPeer()) SyncPeer();
}

void BitmapButton::MouseEnter()
{
    m_hover = true;
    if (GetPeer()) SyncPeer();
}

void BitmapButton::MouseLeave()
{
    m_hover = false;
    if (GetPeer()) SyncPeer();
}

void BitmapButton::SetTooltip(const CString& tooltip)
{
    m_tooltip = tooltip;
    if (GetPeer()) SyncPeer();
}

void BitmapButton::SetHandCursor(bool hand)
{
    m_hand = hand;
    if (GetPeer()) SyncPeer();
}

wxWindow* BitmapButton::BuildPeer(wxWindow* parentPeer)
{
    Rect r = GetWindowRect();
    // A missing side becomes 20 independently of the other: a 0 by 30 rectangle gives a 20 by 30
    // button.
    auto* w =
        new wxBitmapButton(parentPeer, wxID_ANY, ToWxBitmap(m_picture), wxPoint(r.left, r.top),
                           wxSize(r.Width() > 0 ? r.Width() : 20, r.Height() > 0 ? r.Height() : 20), wxBORDER_NONE);
    // The kit's style sheet keeps the toolkit's hover and press looks off it (LoadKitStyle).
    using SetName = void (*)(void*, const char*);
    // The static local makes the lookup run once; a null result leaves the widget unnamed.
    static auto setName = ToolkitCall<SetName>("gtk_widget_set_name");
    if (setName && w->GetHandle()) setName(w->GetHandle(), "kvx-picture-button");
    w->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Click(); });
    BindHover(w, this);
    w->Raise();  // over the siblings it lies on (a tab strip, a pane slider)
    return w;
}

void BitmapButton::SyncPeer()
{
    auto* w = static_cast<wxBitmapButton*>(GetPeer());
    // An empty picture leaves the previous bitmap in place instead of blanking the button.
    if (!GetShownPicture().IsEmpty()) w->SetBitmap(ToWxBitmap(GetShownPicture()));
    w->SetToolTip(ToWx(m_tooltip));
    // wxNullCursor puts the default cursor back.
    w->SetCursor(m_hand ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
}

}  // namespace uikit

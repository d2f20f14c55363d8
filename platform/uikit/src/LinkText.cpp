#include "uikit/LinkText.h"

#include <wx/cursor.h>
#include <wx/generic/stattextg.h>

#include "UiState.h"

namespace uikit {

LinkText::LinkText(int id, const CString& text) : StaticText(id, text) {}

void LinkText::Click()
{
    if (!IsWindowEnabled()) return;
    OnCommand(GetDlgCtrlID());
}

// The generic text is a window of its own: the toolkit's label has none, so it would get no clicks
// and show no cursor.
wxWindow* LinkText::BuildPeer(wxWindow* parentPeer)
{
    auto* w = new wxGenericStaticText(parentPeer, wxID_ANY, ToWx(m_text));
    w->SetFont(KitFont());
    w->SetCursor(wxCursor(wxCURSOR_HAND));
    w->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { Click(); });
    return w;
}

void LinkText::SyncPeer()
{
    static_cast<wxGenericStaticText*>(GetPeer())->SetLabel(ToWx(m_text));
    if (m_placed) ApplyLook();
}

}  // namespace uikit

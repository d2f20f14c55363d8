#include "PopUpDlg.h"

using namespace uikit;

namespace {

// Popups are made on the UI thread only.
int g_lastPopupId = 0;

}  // namespace

CPopUpDlg::CPopUpDlg(int templateId) : Popup(templateId), m_popupId(++g_lastPopupId) {}

CPopUpDlg::~CPopUpDlg() = default;

void CPopUpDlg::Create(Window* parent) { OpenAt(parent, Point{m_x, m_y}); }

void CPopUpDlg::OnCancel()
{
    // A close queued before the window went (a second Esc, a late deactivation) finds nothing to do.
    if (m_destroyed) return;
    SetAutoClose(false);
    int mayClose = SaveState();
    SetAutoClose(true);
    if (mayClose == 0) return;
    m_destroyed = true;
    DestroyWindow();  // the owner may have deleted this popup by now
}

void CPopUpDlg::PostNcDestroy()
{
    INodeState* owner = m_owner;
    const int popupId = m_popupId;
    const int kind = GetPopupKind();
    if ((kind == 1 || kind == 2) && owner) owner->ApplyCheckState(m_item, GetCheckState());
    if (owner) owner->ReleasePopup(popupId);
}

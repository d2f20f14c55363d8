#include "uikit/TrayIcon.h"

#include <wx/bmpbndl.h>
#include <wx/icon.h>
#include <wx/taskbar.h>

#include "PictureWx.h"
#include "UiState.h"
#include "uikit/Bitmaps.h"
#include "uikit/UiThread.h"

namespace uikit {

// The icon is handed to wx to delete (Destroy), so removing it from its own handler (a menu's
// "关闭") is safe.
struct TrayIcon::Peer {
    wxTaskBarIcon* tray = new wxTaskBarIcon;
    wxTaskBarIcon& icon = *tray;
    ~Peer()
    {
        tray->RemoveIcon();
        tray->Destroy();
    }
};

namespace {
// The icons are drawn with transparent surroundings; this colour appears in none of them.
constexpr Colour kIconMask = Rgb(255, 0, 255);
}  // namespace

TrayIcon::TrayIcon() = default;

TrayIcon::~TrayIcon() { Remove(); }

bool TrayIcon::IsAvailable() { return HasUi() && wxTaskBarIcon::IsAvailable(); }

bool TrayIcon::Add(int id, int picture, const CString& tip)
{
    m_added = true;
    m_id = id;
    m_picture = picture;
    m_tip = tip;
    if (!IsAvailable()) return true;
    if (!m_peer) {
        m_peer = std::make_unique<Peer>();
        m_peer->icon.Bind(wxEVT_TASKBAR_LEFT_DCLICK, [this](wxTaskBarIconEvent&) { DoubleClick(); });
        m_peer->icon.Bind(wxEVT_TASKBAR_RIGHT_UP, [this](wxTaskBarIconEvent&) { RightButtonUp(); });
    }
    wxIcon icon;
    icon.CopyFromBitmap(ToWxBitmap(LoadBitmapPicture(picture, kIconMask)));
    m_peer->icon.SetIcon(icon, ToWx(tip));
    return true;
}

void TrayIcon::Remove()
{
    m_added = false;
    m_peer.reset();
}

bool TrayIcon::IsOnScreen() const { return m_peer && m_peer->icon.IsIconInstalled(); }

void TrayIcon::DoubleClick()
{
    if (m_added && m_onDoubleClick) m_onDoubleClick();
}

void TrayIcon::RightButtonUp()
{
    if (m_added && m_onRightButtonUp) m_onRightButtonUp();
}

}  // namespace uikit

#pragma once

#include <functional>
#include <memory>

#include "os/CString.h"
#include "os/Export.h"

namespace uikit {

// An icon in the desktop's notification area (the design's Shell_NotifyIcon with NIM_ADD and
// NIM_DELETE, and its callback message's left double click and right button release). The state is
// plain; on screen the icon is shown only where the desktop has a tray (IsAvailable). Use it on the
// UI thread.
class KVX_API TrayIcon {
public:
    TrayIcon();
    // Removes the icon.
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // True when the desktop has a system tray to show icons in; false without a UI (and under a bare
    // X server such as Xvfb).
    static bool IsAvailable();

    // Adds (or changes) the icon: the design's icon id, the picture (resources/bitmaps/<n>.png, its
    // transparent parts kept) and the tip. True when the icon is in place (plain state; on screen
    // also without a tray, where nothing shows).
    bool Add(int id, int picture, const CString& tip);
    // Removes the icon; nothing when none was added.
    void Remove();

    bool IsAdded() const { return m_added; }
    int GetId() const { return m_id; }
    int GetPicture() const { return m_picture; }
    CString GetTip() const { return m_tip; }
    // Shown in a real tray.
    bool IsOnScreen() const;

    // The user's input on the icon; each reaches its handler while the icon is added.
    void SetDoubleClickHandler(std::function<void()> handler) { m_onDoubleClick = std::move(handler); }
    void SetRightButtonUpHandler(std::function<void()> handler) { m_onRightButtonUp = std::move(handler); }
    // A left double click and a right button release, as the tray reports them (tests, headless).
    void DoubleClick();
    void RightButtonUp();

    struct Peer;

private:
    bool m_added = false;
    int m_id = 0;
    int m_picture = 0;
    CString m_tip;
    std::function<void()> m_onDoubleClick;
    std::function<void()> m_onRightButtonUp;
    std::unique_ptr<Peer> m_peer;  // the tray's icon, on screen only
};

}  // namespace uikit

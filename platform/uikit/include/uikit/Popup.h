#pragma once

#include "uikit/Dialog.h"

namespace uikit {

// The close request a popup posts to itself when it loses activation.
constexpr unsigned WM_CLOSE = 0x0010;

// What the kit knows of the screen: its size, the drag width (the distance the mouse must move
// before a press counts as a drag), the width of a vertical scroll bar, the width of a 3-D edge
// and the pixels per logical inch. With a UI they are the display's; without one, plain values
// that tests may set.
struct ScreenMetrics {
    int width = 1280;
    int height = 1024;
    int dragWidth = 4;
    int vScrollWidth = 16;
    int edgeWidth = 2;
    int dpi = 96;
};
KVX_API ScreenMetrics GetScreenMetrics();
// Headless only: the values GetScreenMetrics answers without a UI.
KVX_API void SetScreenMetrics(const ScreenMetrics& metrics);
// n pixels at 96 dpi scaled to the screen's dpi (96 dpi is 1:1), rounded.
KVX_API int ScaleByDPI(int n);
// Where a window of the size opens at the point: its top-left corner there, moved left so that its
// right edge stays on the screen, and above the point when it would reach into the lowest sixth of the
// screen. Popup::PlaceAt and the dialogs that open beside a point use it.
KVX_API Point PlaceBesidePoint(Point point, Size size, const ScreenMetrics& screen);

// A modeless dialog without a title bar, opened at a screen point, dragged by any point of its
// client area and framed in kPopupBorder with a pen of the drag width. It closes (as Esc does,
// through OnCancel) when it loses activation while auto-close is on; Deactivate is that loss.
class KVX_API Popup : public Dialog {
public:
    static constexpr Colour kPopupBorder = kPopupFrame;

    explicit Popup(int templateId = 0, const CString& title = L"");
    ~Popup() override;

    // Creates it modeless (hidden), places its top-left corner at the point, kept on the screen
    // (PlaceAt), and shows it.
    void OpenAt(Window* owner, Point screenPoint);
    // Moves it where PlaceBesidePoint puts a window of its size.
    void PlaceAt(Point screenPoint);
    // The popup lost activation: with auto-close on, a close is queued.
    void Deactivate();
    void SetAutoClose(bool autoClose) { m_autoClose = autoClose; }
    bool GetAutoClose() const { return m_autoClose; }
    int GetBorderWidth() const { return GetScreenMetrics().dragWidth; }
    // Takes the popup off the screen (its window goes; the object stays) and then calls
    // PostNcDestroy, which may delete the object: the caller touches nothing of it afterwards.
    void DestroyWindow();

protected:
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    // Runs last in DestroyWindow, after the window is gone.
    virtual void PostNcDestroy() {}

private:
    bool m_autoClose = true;
};

// The progress window shown while the caller blocks on a fetch: a modeless box with the text, in the
// middle of the screen. One per process; a second Show replaces the text.
KVX_API void ShowProgressBar(const CString& text, int style);
// The same centred over the parent window (the screen's middle without one); from any thread, the
// work going to the UI thread. CloseProgressBar may be called from any thread too.
KVX_API void ShowProgressBar(const CString& text, Window* parent);
KVX_API void CloseProgressBar();
KVX_API bool IsProgressBarShown();
KVX_API CString GetProgressBarText();

}  // namespace uikit

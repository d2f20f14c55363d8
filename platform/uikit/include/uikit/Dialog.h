#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "uikit/ImageList.h"
#include "uikit/Window.h"

class wxSizer;

namespace uikit {

// Sent to a dialog's message handler when its size changes on screen: wParam 0, lParam the client
// width in the low and the height in the high 16 bits.
constexpr unsigned WM_SIZE = 0x0005;

// The design's dialog units in pixels, at the dialog font's base units (6 x 13 pixels for 4 x 8 units).
constexpr Rect DialogUnitsToPixels(int x, int y, int cx, int cy)
{
    return Rect{x * 6 / 4, y * 13 / 8, (x + cx) * 6 / 4, (y + cy) * 13 / 8};
}
constexpr Size DialogUnitsToPixels(int cx, int cy) { return Size{cx * 6 / 4, cy * 13 / 8}; }

// A key filter that swallows Enter and Esc (the design's PreTranslateMessage that drops their
// WM_KEYDOWN), so neither closes the dialog.
KVX_API bool SwallowEnterAndEscape(unsigned vk);

// A dialog whose layout is built in code: controls keep the design's ids and are placed in rows
// (each row a horizontal line of controls, rows top to bottom). DoModal goes through the prompter,
// so tests drive the dialog's controls instead of a person.
class KVX_API Dialog : public Window {
public:
    explicit Dialog(int templateId = 0, const CString& title = L"");
    ~Dialog() override;

    // Takes the control, makes it a child and places it at the end of the row.
    template <typename T>
    T* AddControl(std::unique_ptr<T> control, int row, int proportion = 0)
    {
        T* raw = control.get();
        Place(std::unique_ptr<Window>(control.release()), row, proportion);
        return raw;
    }
    // The pixels between a dialog's edges and its line (SetLayout), as round its rows.
    static constexpr int kLineEdge = 7;
    // Takes the control and makes it a child, for the dialog's line (SetLayout) to lay out.
    template <typename T>
    T* Adopt(std::unique_ptr<T> control)
    {
        T* raw = control.get();
        control->Create(this);
        m_owned.push_back(std::unique_ptr<Window>(control.release()));
        return raw;
    }
    int GetTemplateId() const { return m_templateId; }
    // The row that takes the spare height of a dialog taller than its rows, its controls as high as the
    // row (a row of lists); without one the spare height goes above the last row.
    void SetGrowingRow(int row) { m_growingRow = row; }
    // The least client area on screen (0: none in that direction; the window manager's frame comes on
    // top); the dialog is never smaller than its contents, so it grows with a longer text or a larger font.
    void SetInitialSize(Size size) { m_size = size; }
    Size GetInitialSize() const { return m_size; }
    // The client area on screen (the window manager's frame is GetWindowRect's less this); the initial
    // size while the dialog is not on screen.
    Size GetInsideSize() const;

    // Modal: returns the end code (IDOK, IDCANCEL or what EndDialog gave).
    int DoModal();
    // Modeless: shows the dialog and returns at once.
    void ShowModeless(Window* owner);
    // Modeless, made hidden (ShowWindow shows it): initialises the dialog and, with a UI, builds its
    // window owned by the owner's. Once per dialog.
    void CreateModeless(Window* owner);
    // A pop-up box without a title bar, with a thin edge instead of a resizing border.
    void SetCaption(bool caption) { m_caption = caption; }
    // Framed as the kit's popups are: kPopupFrame drawn over the window's edge with a pen of the
    // screen's drag width (a caption-less box of the design that paints its own border).
    static constexpr Colour kPopupFrame = 0xEDD0B9;  // RGB(185, 208, 237)
    void SetPopupFrame(bool framed) { m_popupFrame = framed; }
    bool HasPopupFrame() const { return m_popupFrame; }
    // The title bar's minimise box (none by default) and the resizing border (there by default);
    // set before the dialog is on screen.
    void SetMinimizeBox(bool box) { m_minimizeBox = box; }
    void SetResizable(bool resizable) { m_resizable = resizable; }
    // The title bar's maximise box, none unless the dialog asks for it; set before it is on screen.
    void SetMaximizeBox(bool box) { m_maximizeBox = box; }
    bool HasMaximizeBox() const { return m_maximizeBox; }
    // Maximised (the design's ShowWindow(SW_MAXIMIZE) while it initialises): at once when the dialog is
    // on screen, else as it is first shown. The window manager maximises only a window that offers it
    // (SetMaximizeBox).
    void Maximize();
    bool IsMaximizeAsked() const { return m_maximized; }
    // On screen a dialog opens centred on its owner (the program's main window when it has none);
    // one that stands before any main window (a sign-in) opens centred on the screen.
    void SetCentreOnScreen(bool screen) { m_centreOnScreen = screen; }
    // A notice that opens in the bottom-right corner of the screen's work area instead, whole inside it.
    void SetInWorkAreaCorner(bool corner) { m_inCorner = corner; }
    // A modeless window that takes the user's clicks and keys whatever window runs modally (a notice with
    // a button): outside the modal runs' input grab, never disabled by them, as a window owned by the
    // desktop stays usable beside another's modal dialog on the design's system. Set before it is on screen.
    void SetTakesInputBesideModalRuns(bool beside) { m_besideModalRuns = beside; }
    // After controls were shown or hidden: the dialog takes the size its contents need (on screen), the
    // work area at most.
    void FitToContents();
    // A control whose contents grew past its view on screen (a grid's columns widened to texts that came
    // later, a list's) has the dialog fitted to them again soon, while the kit keeps the dialog's size and
    // place (not maximised, or moved or sized by the user); one placed by code keeps its place and grows.
    void FitToGrownContents();
    // A picture drawn stretched over the whole client area under the controls (a skinned dialog's
    // background); an empty picture leaves the toolkit's ground.
    void SetBackgroundPicture(const Picture& picture);
    const Picture& GetBackgroundPicture() const { return m_background; }
    bool HasMinimizeBox() const { return m_minimizeBox; }
    bool IsResizable() const { return m_resizable; }
    // The smallest outer size dragging leaves (WM_GETMINMAXINFO's minimum tracking size); 0: none.
    void SetMinTrackSize(Size size);
    Size GetMinTrackSize() const { return m_minTrack; }

    // Enter and Esc pressed anywhere in the dialog go to the filter first (VK_RETURN, VK_ESCAPE);
    // true swallows the key. Without a filter, or when it lets the key through, Enter is IDOK and
    // Esc IDCANCEL, as the dialog manager makes them (on screen too, except Enter on a button, which
    // presses that button, and in a field that takes Enter itself).
    using KeyFilter = std::function<bool(unsigned vk)>;
    void SetKeyFilter(KeyFilter filter) { m_keyFilter = std::move(filter); }
    // Every other key pressed anywhere in the dialog (on screen) meets the hook first, with its
    // virtual key, before the control that has the focus; the key goes on to that control in every
    // case (the design's PreTranslateMessage that acts on a WM_KEYDOWN and passes it on).
    using KeyDownHook = std::function<void(unsigned vk)>;
    void SetKeyDownHook(KeyDownHook hook) { m_keyDownHook = std::move(hook); }
    // The user's Enter or Esc (headless; on screen the key does the same). True when the filter
    // swallowed it.
    bool PressKey(unsigned vk);
    // The user's click on the title bar's close box (headless; on screen the box does the same).
    void Close() { OnClose(); }
    void EndDialog(int code);
    // With a UI: puts the dialog on screen as it stands (also while a scripted prompter runs it, which
    // never shows it): shown, raised, laid out where the user meets it and painted once (each wait
    // bounded). A scripted run calls it before a step that reads the dialog's place on screen. False
    // without a UI.
    bool PutOnScreen();
    // PutOnScreen, then its screen area saved as a PNG file. False without a UI.
    bool SaveScreenshot(const CString& pngPath);
    bool IsEnded() const { return m_ended; }
    int GetEndCode() const { return m_endCode; }

    // The prompters run these.
    void BeginRun();    // resets the end state and calls OnInitDialog once per run
    int RunOnScreen();  // shows the dialog modally on screen

    bool OnCommand(int id) override;

protected:
    virtual bool OnInitDialog() { return true; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // The close box (WM_CLOSE), apart from Esc: by default what IDCANCEL does.
    virtual void OnClose() { OnCommand(IDCANCEL); }
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    // A new line for a dialog on screen (its controls made anew for a showing): laid out and fitted by it.
    void OnLayoutSet() override;

private:
    void Place(std::unique_ptr<Window> control, int row, int proportion);
    // The rows (or the line of SetLayout) into the peer's sizer, the dialog fitted and centred: once per
    // peer, before it is shown.
    void FirstLayout();
    wxSizer* BuildRows() const;
    // Centred (or in the work area's corner) for the peer's size now, which is remembered.
    void PlaceByKit();
    // The same once the peer's handler under way has ended (called from the peer's handlers).
    void PlaceByKitSoon();
    // While the kit keeps the place it chose: placed by the kit, on its first showing, not yet moved or
    // sized by the user.
    bool KeepsKitPlace() const;
    // Placed by code, or shown again, and not moved or sized by the user: it grows where it stands.
    bool GrowsInPlace() const;
    // A captioned dialog without a sizing border holds its one size in the window manager's hints.
    bool HoldsFixedSize() const;
    void HoldFixedSize();
    struct Slot {
        Window* control;
        int row;
        int proportion;
    };
    int m_templateId;
    Size m_size{0, 0};
    std::vector<std::unique_ptr<Window>> m_owned;
    std::vector<Slot> m_layout;
    bool m_ended = false;
    int m_endCode = 0;
    bool m_modalOnScreen = false;
    bool m_caption = true;
    bool m_popupFrame = false;
    int m_growingRow = -1;
    bool m_minimizeBox = false;
    bool m_maximizeBox = false;
    bool m_maximized = false;
    bool m_resizable = true;
    Size m_minTrack{0, 0};
    bool m_centreOnScreen = false;
    bool m_inCorner = false;
    bool m_besideModalRuns = false;
    bool m_framed = false;             // the peer's frame from the window manager has been seen
    bool m_placingSoon = false;        // a PlaceByKitSoon is waiting
    bool m_fittingSoon = false;        // a FitToGrownContents is waiting
    bool m_placedByUser = false;       // the user moved, sized, maximised or minimised the peer
    bool m_firstShowingEnded = false;  // the peer was hidden since it was made
    Size m_kitPlacedSize{0, 0};        // the peer's outer size when the kit last placed it
    Point m_kitPlacedAt{0, 0};         // and where the kit put it
    KeyFilter m_keyFilter;
    KeyDownHook m_keyDownHook;
    long m_hookedKeyTime = -1;  // the time stamp of the press the hook saw last
    Picture m_background;
};

}  // namespace uikit

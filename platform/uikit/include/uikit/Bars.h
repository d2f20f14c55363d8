#pragma once

#include <vector>

#include "uikit/ImageList.h"
#include "uikit/ItemPaint.h"
#include "uikit/Menu.h"
#include "uikit/Window.h"

// The classic bars of a frame: a menu bar of popup buttons and docked toolbars.
namespace uikit {

// Docking sides of bars.
constexpr unsigned CBRS_ALIGN_LEFT = 0x1000;
constexpr unsigned CBRS_ALIGN_TOP = 0x2000;
constexpr unsigned CBRS_ALIGN_RIGHT = 0x4000;
constexpr unsigned CBRS_ALIGN_BOTTOM = 0x8000;
constexpr unsigned CBRS_ALIGN_ANY = 0xF000;

constexpr int kMenuBarId = 0xE806;
constexpr int kToolBarId = 0xE800;

class KVX_API MenuBar : public Window {
public:
    struct Button {
        CString caption;
        Menu menu;
    };
    explicit MenuBar(int id = kMenuBarId) : Window(id) {}
    void EnableDocking(unsigned sides) { m_docking = sides; }
    unsigned GetDocking() const { return m_docking; }
    void RemoveAllButtons();
    void AppendButton(const CString& caption, Menu&& menu);
    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    const Button& GetButton(int index) const { return m_buttons[static_cast<size_t>(index)]; }
    // What a click on the button does: its popup opens (through the prompter) and the chosen
    // command goes to the parent chain.
    void OpenMenu(int index);

protected:
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;

private:
    std::vector<Button> m_buttons;
    unsigned m_docking = CBRS_ALIGN_TOP;
};

class KVX_API ToolBar : public Window {
public:
    enum ImageKind { kHotImages, kColdImages, kDisabledImages };
    struct Button {
        int id = 0;
        int image = -1;
        CString text;
        bool separator = false;
        bool combo = false;
        std::vector<CString> items;
        int selected = -1;
        int width = 0;
        bool enabled = true;
        bool checked = false;
        int rightMargin = -1;      // >= 0: placed at the bar's right end, this many pixels in
        CString tooltip;           // the button's own tooltip; empty: the text is the tooltip
        Window* window = nullptr;  // a kit window (a child of the bar) standing in the row
        Rect rect;                 // where a self-drawn bar placed it (AdjustLocations)
    };

    explicit ToolBar(int id = kToolBarId) : Window(id) {}
    // The images every toolbar shares, unless it has its own (locked) lists.
    static ImageList& SharedImages(ImageKind kind);
    void SetLockedImages(Size button, Size image);
    bool HasLockedImages() const { return m_locked; }
    ImageList& Images(ImageKind kind) { return m_locked ? m_own[kind] : SharedImages(kind); }
    Size GetButtonSize() const { return m_buttonSize; }
    Size GetImageSize() const { return m_imageSize; }

    void AppendButton(int id, int image, const CString& text);
    void AppendSeparator();
    void AppendCombo(int id, const std::vector<CString>& items, int selected, int width);
    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    const Button& GetButton(int index) const { return m_buttons[static_cast<size_t>(index)]; }
    // A kit window, made a child of the bar, standing in the row as a button `width` pixels wide
    // (the bar neither owns nor rebuilds it).
    void AppendWindow(int id, Window* window, int width);
    // The tooltip of a button (empty for none): its own, else its text.
    virtual CString GetToolTipText(int index) const;
    void SetToolTip(int index, const CString& tip);
    // The bar's fixed height in pixels (0: as tall as its controls).
    void SetRowHeight(int height);
    int GetRowHeight() const { return m_rowHeight; }
    // A bar that paints itself (the design's toolbars with their own OnFillBackground): its picture
    // and text buttons get no windows of their own; OnFillBackground draws them at the rectangles
    // AdjustLocations gave, and the bar's mouse input presses them. Combos and kit windows stay
    // windows, placed at their rectangles. Set before the bar is on screen.
    void SetSelfDrawn(bool selfDrawn) { m_selfDrawn = selfDrawn; }
    bool IsSelfDrawn() const { return m_selfDrawn; }
    void SetButtonRect(int index, const Rect& rect);
    // Where the button stands (client pixels): as AdjustLocations placed it, or, on a bar the toolkit
    // lays out, where its window is.
    Rect GetButtonRect(int index) const;
    // The button at a client point of a self-drawn bar (separators and windows excluded); -1: none.
    int HitTest(Point p) const;
    // A self-drawn button's look: 0 disabled, 1 normal, 2 highlighted (pointer over it), 3 pressed.
    int GetButtonLook(int index) const;
    // The bar's client size: its window's on screen, else the rectangle it was last moved to.
    Size GetClientSize() const;
    // Lays a self-drawn bar out for its size (on screen at every size change) and paints it again.
    void Relayout();
    // Paints a self-drawn bar again, or only the rectangle (client pixels).
    void Invalidate();
    void InvalidateRect(const Rect& rect);
    // The user's mouse on a self-drawn bar (on screen its window delivers it; tests call it too):
    // WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP or WM_MOUSELEAVE at a client point. A press and a
    // release on one enabled button click it; OnBarMouse sees every message first.
    void MouseInput(unsigned message, unsigned keys, Point p);
    // A self-drawn bar's painting, as drawn last (headless: what Relayout's painting recorded).
    const std::vector<PaintOp>& GetLastPaint() const { return m_lastPaint; }
    // What a click does: the button's command goes to the parent chain (not for a disabled button).
    void Click(int index);
    // Buttons with a picture show their text beside it (by default a picture button shows the picture
    // alone, its text as the tooltip).
    void SetTextBesideImage(bool beside) { m_textBeside = beside; }
    bool IsTextBesideImage() const { return m_textBeside; }
    // Removes every button (the bar is rebuilt for another state).
    void RemoveAllButtons();
    // The button and the ones after it stand at the bar's right end, the last one `margin` pixels in.
    void SetRightAligned(int index, int margin);
    // The command-UI answer for a button (Frame::UpdateCommandUI).
    void SetButtonState(int index, bool enabled, bool checked);
    // What the user's pick in a combo button does: selects the item and sends the button's command.
    void ChooseCombo(int index, int item);
    // Selects the item from code, sending nothing.
    void SetComboSelection(int index, int item);

    void EnableDocking(unsigned sides) { m_docking = sides; }
    unsigned GetDocking() const { return m_docking; }
    // Where the frame docked it: the side, and the bar it sits left of (null: first of its side).
    void SetDockedLeftOf(ToolBar* other) { m_leftOf = other; }
    ToolBar* GetDockedLeftOf() const { return m_leftOf; }

protected:
    // A self-drawn bar's background and buttons, on a client area of `client`.
    virtual void OnFillBackground(ItemPainter& painter, Size client)
    {
        (void)painter;
        (void)client;
    }
    // A self-drawn bar's layout: SetButtonRect for its buttons.
    virtual void AdjustLocations(Size client) { (void)client; }
    // Every mouse message of a self-drawn bar, before its buttons see it.
    virtual void OnBarMouse(unsigned message, unsigned keys, Point p)
    {
        (void)message;
        (void)keys;
        (void)p;
    }
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;
    void OnChildDestroyed(Window* child) override;

private:
    void PlaceWindows();
    // The toolkit's list box of a combo button, kept as the button's window.
    wxWindow* MakeCombo(wxWindow* panel, int index);
    std::vector<Button> m_buttons;
    std::vector<wxWindow*> m_buttonPeers;  // by button index, null for separators
    std::vector<wxWindow*> m_ownPeers;     // what SyncPeer made (rebuilt with it)
    int m_rowHeight = 0;
    bool m_selfDrawn = false;
    int m_hot = -1;
    int m_pressed = -1;
    std::vector<PaintOp> m_lastPaint;
    bool m_locked = false;
    bool m_textBeside = false;
    ImageList m_own[3];
    Size m_buttonSize{0, 0};
    Size m_imageSize{0, 0};
    unsigned m_docking = CBRS_ALIGN_ANY;
    ToolBar* m_leftOf = nullptr;
};

}  // namespace uikit

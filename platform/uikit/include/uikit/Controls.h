#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "uikit/ImageList.h"
#include "uikit/ItemPaint.h"
#include "uikit/Window.h"

// The basic controls of dialogs: static text, buttons, check and radio buttons, edit boxes,
// combo boxes and progress bars. Each keeps its state in plain members; Click() and the setters
// do what the user's input does.
namespace uikit {

class KVX_API StaticText : public Window {
public:
    explicit StaticText(int id = 0, const CString& text = L"");
    // On screen at least as wide as `widest` (the longest label of its column): the fields after the
    // labels of a form's rows start and end at one line. Set before the text is on screen.
    void SetWidthOf(const CString& widest) { m_widthOf = widest; }
    // The text centred across its box (the design's SS_CENTER) instead of at its left. Set before the
    // text is on screen.
    void SetCentred(bool centred) { m_centred = centred; }
    bool IsCentred() const { return m_centred; }

protected:
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;

private:
    CString m_widthOf;
    bool m_centred = false;
};

// A picture control (the design's static bitmap): the picture is plain state, drawn at the control's
// top left on screen.
class KVX_API StaticPicture : public Window {
public:
    explicit StaticPicture(int id = 0);
    void SetPicture(const Picture& picture);
    const Picture& GetPicture() const { return m_picture; }

protected:
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;

private:
    Picture m_picture;
};

// A group box (BS_GROUPBOX): a frame with its caption at the top left, behind the controls it holds
// (made before them). An owner may paint it itself (the design's own group frames): the hook gets a
// painter over the box's client area, the caption's rectangle as its text rectangle; without one the kit
// draws a grey frame and the caption in black. Headless, `Paint` gives the recorded steps.
class KVX_API GroupBox : public Window {
public:
    explicit GroupBox(int id = 0, const CString& caption = L"");
    using PaintHook = std::function<void(ItemPainter& painter, const Rect& client)>;
    void SetPaintHook(PaintHook hook);
    bool HasPaintHook() const { return static_cast<bool>(m_hook); }
    // The caption's place in a client area of the size: 8 pixels in, as high as a text line.
    Rect GetCaptionRect(Size client, int textWidth) const;
    void Draw(ItemPainter& painter, const Rect& client) const;
    std::vector<PaintOp> Paint(Size client) const;
    // The kit's frame: grey lines around the client area from the caption's middle down, the
    // caption's place cleared to the ground (what a hook draws its caption over).
    static void DrawFrame(ItemPainter& painter, const Rect& client, const Rect& caption);

protected:
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;

private:
    PaintHook m_hook;
};

class KVX_API Button : public Window {
public:
    explicit Button(int id = 0, const CString& text = L"");
    // What a click does: the command goes to the parent chain (nothing when disabled).
    virtual void Click();

protected:
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;
};

// Check states: 0 unchecked, 1 checked, 2 indeterminate.
class KVX_API CheckBox : public Button {
public:
    explicit CheckBox(int id = 0, const CString& text = L"", bool threeState = false);
    int GetCheck() const { return m_check; }
    void SetCheck(int check);
    void Click() override;  // toggles, then sends the command
    // A skinned check box: drawn from a strip of state pictures (clear, ticked, clear under the
    // pointer, ticked under the pointer) with its text beside it in the window's text colour, on its
    // parent's ground. Set before the box is on screen. The pointer's entering and leaving as the
    // user's input (on screen the toolkit's enter and leave).
    void SetStatePictures(const ImageList& pictures) { m_states = pictures; }
    bool HasStatePictures() const { return m_states.GetCount() >= 2; }
    void MouseEnter();
    void MouseLeave();
    // The index of the state picture shown now; -1 without pictures.
    int GetShownState() const;

protected:
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;
    int m_check = 0;
    bool m_threeState;

private:
    ImageList m_states;
    bool m_hover = false;
};

// Radio buttons of one group share a group leader (the first, created with groupStart true);
// checking one clears the others of its group among the parent's children.
class KVX_API RadioButton : public CheckBox {
public:
    explicit RadioButton(int id = 0, const CString& text = L"", bool groupStart = false);
    void Click() override;
    bool IsGroupStart() const { return m_groupStart; }

protected:
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;

private:
    bool m_groupStart;
};

class KVX_API Edit : public Window {
public:
    explicit Edit(int id = 0, bool multiLine = false, bool password = false);
    void SetReadOnly(bool readOnly = true);
    bool IsReadOnly() const { return m_readOnly; }
    void SetLimitText(int max) { m_limit = max; }
    // Without the text box's own context menu (cut, copy, paste of a password).
    void DisableContextMenu() { m_contextMenu = false; }
    // A cue (EM_SETCUEBANNER): the text shown in the colour while the box is empty and unfocused.
    void SetCueText(const CString& text, Colour colour);
    const CString& GetCueText() const { return m_cue; }
    Colour GetCueColour() const { return m_cueColour; }
    bool IsCueShown() const;
    // What the box shows: the cue while it is shown; a password box's text masked with U+25CF (the
    // mask also while it has the focus); else the text.
    CString GetShownText() const;
    // What typing does: replaces the text (cut to the limit), puts the caret after it and notifies
    // the parent chain with the control's id.
    void Type(const CString& text);

    // Return starts a new line ("\r\n" in the text) in a multi-line edit that wants it; elsewhere it
    // is the dialog's OK (the enclosing dialog's OnOK; nothing outside a dialog).
    void SetWantReturn(bool want = true) { m_wantReturn = want; }
    bool GetWantReturn() const { return m_wantReturn; }
    void PressReturn();
    // A multi-line edit's lines wrap at the window width (off: only line breaks start lines).
    void SetWordWrap(bool wrap = true);
    bool GetWordWrap() const { return m_wordWrap; }
    // The lines as laid out in the window's font and width.
    int GetLineCount() const;
    // The text size the edit starts with, in points (the window font at the screen's dpi).
    void SetDefaultTextSize(int points);
    int GetDefaultTextSize() const { return m_textPoints; }
    // The caret as a character index into the text (a line break counts two); End puts it after the
    // last character, Home before the first.
    int GetCaretPos() const { return m_caret; }
    void SetCaretPos(int pos);
    void SetCaretToEnd() { SetCaretPos(m_text.GetLength()); }
    void KeyDown(unsigned virtualKey);

protected:
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;

private:
    bool m_multiLine;
    bool m_password;
    bool m_readOnly = false;
    int m_limit = 0;
    bool m_contextMenu = true;
    CString m_cue;
    Colour m_cueColour = 0;
    bool m_wantReturn = false;
    bool m_wordWrap = false;
    int m_textPoints = 0;
    int m_caret = 0;
};

class KVX_API ComboBox : public Window {
public:
    // A drop-down list (no free text) unless editable.
    explicit ComboBox(int id = 0, bool editable = false);
    int AddString(const CString& text);
    int InsertString(int index, const CString& text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetCurSel() const { return m_sel; }
    int SetCurSel(int index);  // -1 clears; returns the selection or -1
    CString GetLBText(int index) const;
    int FindStringExact(int startAfter, const CString& text) const;
    int SelectString(int startAfter, const CString& text);
    void SetItemData(int index, uintptr_t data);
    uintptr_t GetItemData(int index) const;
    // What the user's choice does: selects and notifies the parent chain.
    void Choose(int index);
    // What typing in an editable combo does: replaces the text, clears the selection and tells the
    // edit-change handler (a choice from the list is the command of the id instead).
    void Type(const CString& text);
    void SetEditChangeHandler(std::function<void()> handler) { m_onEditChange = std::move(handler); }
    // The list dropping down (CBN_DROPDOWN): the user's opening of it, and its handler.
    void DropDown();
    void SetDropDownHandler(std::function<void()> handler) { m_onDropDown = std::move(handler); }
    // An owner-drawn list (the design's owner-drawn combo items): the function draws each item of the
    // dropped list into its rectangle, `selected` for the item under the pointer. On screen the combo
    // is then the toolkit's owner-drawn one; headless `PaintItem` runs the function with a recording
    // painter (white ground, black text, the kit's plain text metric) over a rectangle of the size.
    using ItemDraw = std::function<void(ItemPainter& painter, int index, const Rect& rect, bool selected)>;
    void SetItemDraw(ItemDraw draw) { m_itemDraw = std::move(draw); }
    bool IsOwnerDrawn() const { return static_cast<bool>(m_itemDraw); }
    void DrawItem(ItemPainter& painter, int index, const Rect& rect, bool selected) const;
    std::vector<PaintOp> PaintItem(int index, Size itemSize, bool selected) const;
    // The edit part's cue (an editable combo): shown in the colour while the text is empty.
    void SetCueText(const CString& text, Colour colour);
    const CString& GetCueText() const { return m_cue; }
    Colour GetCueColour() const { return m_cueColour; }
    // The caret after the edit part's text, nothing selected, as the End key puts it (an editable combo;
    // on screen, once the text is there). Setting the text puts the caret before it again.
    void MoveCaretToEnd();

protected:
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;

private:
    struct Item {
        CString text;
        uintptr_t data = 0;
    };
    std::vector<Item> m_items;
    int m_sel = -1;
    bool m_editable;
    bool m_caretToEnd = false;
    std::function<void()> m_onEditChange;
    std::function<void()> m_onDropDown;
    CString m_cue;
    Colour m_cueColour = 0;
    ItemDraw m_itemDraw;
    bool m_syncing = false;  // the peer's text events come from our own change
};

class KVX_API ProgressBar : public Window {
public:
    explicit ProgressBar(int id = 0);
    void SetRange(int lower, int upper);
    void SetPos(int pos);
    int GetPos() const { return m_pos; }
    int GetLower() const { return m_lower; }
    int GetUpper() const { return m_upper; }
    void StepIt(int step = 10);
    // The colour of the part of the bar not yet filled (CLR_DEFAULT: the theme's).
    void SetBkColor(Colour colour);
    Colour GetBkColor() const { return m_bkColour; }
    // An endless bar (the design's marquee style): instead of a filled part, a block a quarter of the
    // bar's width runs from its left end out past its right end and comes in again at the left, a step
    // each `intervalMs` (a timer of the bar's: on screen it ticks by itself), kMarqueeSteps steps a round
    // that starts with the block at the left end.
    static constexpr int kMarqueeSteps = 50;
    static constexpr unsigned kMarqueeTimer = 0x7B01;
    void SetMarquee(bool on, unsigned intervalMs = 30);
    bool IsMarquee() const { return m_marquee; }
    // The step of the round the block stands at, 0 .. kMarqueeSteps - 1.
    int GetMarqueeStep() const { return m_marqueeStep; }
    // The block's columns in a bar `width` pixels wide at the step; cut to the bar, so empty while the
    // block is outside it.
    static std::pair<int, int> MarqueeBlock(int width, int step);

protected:
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;

private:
    Colour m_bkColour = CLR_DEFAULT;
    bool m_marquee = false;
    int m_marqueeStep = 0;
    int m_lower = 0;
    int m_upper = 100;
    int m_pos = 0;
};

}  // namespace uikit

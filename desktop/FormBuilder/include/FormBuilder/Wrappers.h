#pragma once

#include <memory>

#include "FormBuilder/Contracts.h"
#include "FormBuilder/ControlTypes.h"
#include "FormBuilder/PromptEdit.h"
#include "FormBuilder/Widget.h"
#include "os/Export.h"
#include "uikit/ColourButton.h"
#include "uikit/Controls.h"
#include "uikit/Frame.h"
#include "uikit/ImageList.h"
#include "uikit/ListCtrl.h"
#include "uikit/Slider.h"
#include "uikit/TreeCtrl.h"

// The notifying wrappers over the kit's controls: each is the kit window, a widget reporting to its
// listener, and a control of the layout (its node). The window style of the build is kept as
// state; the kit shows the bits it has (visible, disabled).
namespace GUI {

using AutoUI::CRect;
using AutoUI::CWnd;

// Creates the kit window as a child of the parent with the build's style, rectangle and id, and
// the parent's font. True when the window exists.
KVX_API bool CreateChildWindow(uikit::Window& window, const CString* text, unsigned long style, const CRect& rect,
                               CWnd* parent, unsigned id, bool copyFont = true);

// The style of the build, kept as the window's state.
class KVX_API StyleState {
public:
    unsigned long GetStyle() const { return m_style; }

protected:
    unsigned long m_style = 0;
};

// Push button, check box or radio button, by the style's button kind; a push button whose imageres
// picture loads shows that picture (the kit's bitmap button). The host draws nothing: the
// kit control it holds stands at the host's rectangle among the page's windows (so the radio
// buttons of a group are siblings on screen).
class KVX_API CNotifyButton : public uikit::Window,
                              public CNotifyWidget,
                              public AutoUI::IControlBase_imp,
                              public StyleState {
public:
    enum Kind { Push, Check, Radio };
    CNotifyButton();
    ~CNotifyButton() override;
    bool DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                         unsigned id) override;
    // The initinfo "check" rule and the imageres bitmap.
    void InitCtrl() override;
    void DoMove_Window(const CRect& rect) override;
    bool OnCommand(int id) override;

    Kind GetKind() const { return m_kind; }
    uikit::Button* GetButton() const { return m_button; }
    int GetCheck() const;
    void SetCheck(int check);
    // The user's click.
    void Click();
    bool IsGroupStart() const { return (m_style & AutoUI::WS_GROUP) != 0; }

private:
    Kind m_kind = Push;
    uikit::Button* m_button = nullptr;
    std::unique_ptr<uikit::Button> m_owned;
};

// The window that shows a control: the kit button of a button host, else the control itself.
KVX_API uikit::Window* ShownWindow(AutoUI::IControlBase* control);

// The initinfo "check" rule: the number read one character after "check"; no "check" gives 0.
KVX_API int CheckStateOfInitInfo(const CString& initinfo);

class KVX_API CNotifyEdit : public uikit::Edit,
                            public CNotifyWidget,
                            public AutoUI::IControlBase_imp,
                            public StyleState {
public:
    CNotifyEdit();
    bool DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                         unsigned id) override;
    void DoMove_Window(const CRect& rect) override;
    bool OnCommand(int id) override;
    // Enter raises OnEditPressEnter and goes on to the dialog; Up and Down raise theirs and are
    // consumed. True when consumed.
    virtual bool PreTranslateKey(unsigned vk);
    void KillFocus();
};

// An edit with the grey prompt "<Enter text here>" in RGB(119,121,118) while it holds no text.
class KVX_API CNotifyPromptEdit : public CXEditPrompt,
                                  public CNotifyWidget,
                                  public AutoUI::IControlBase_imp,
                                  public StyleState {
public:
    bool DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                         unsigned id) override;
    void DoMove_Window(const CRect& rect) override;
    bool OnCommand(int id) override;
    // Enter raises OnEditPressEnter and goes on to the dialog (no Up and Down here).
    bool PreTranslateKey(unsigned vk);
    void KillFocus() { NotifyEditKillFocus(this); }
};

// Static texts always take the id 0xFFFF.
class KVX_API CNotifyText : public uikit::StaticText, public AutoUI::IControlBase_imp, public StyleState {
public:
    bool DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                         unsigned id) override;
};

class KVX_API CNotifyColorText : public CColorStatic,
                                 public CNotifyWidget,
                                 public AutoUI::IControlBase_imp,
                                 public StyleState {
public:
    bool DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                         unsigned id) override;
};

// A group box: its frame and caption around the area its page is laid out in.
class KVX_API CNotifyGroup : public uikit::GroupBox, public AutoUI::IControlBase_imp, public StyleState {
public:
    bool DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                         unsigned id) override;
};

class KVX_API CNotifyComboBox : public uikit::ComboBox,
                                public CNotifyWidget,
                                public AutoUI::IControlBase_imp,
                                public StyleState {
public:
    bool DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                         unsigned id) override;
    void DoMove_Window(const CRect& rect) override;
    bool OnCommand(int id) override;
};

class KVX_API CNotifyList : public uikit::ListCtrl,
                            public CNotifyWidget,
                            public AutoUI::IControlBase_imp,
                            public StyleState {
public:
    bool DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                         unsigned id) override;
    void DoMove_Window(const CRect& rect) override;
    bool OnCommand(int id) override;
    // A right click raises OnListCtrlRClick and answers 1: the list's own handling is suppressed.
    int RClick();
    // A selected row is white on RGB(51,153,255), the others black on white.
    static uikit::ListCtrl::ItemColours RowColours(int row, bool selected);

protected:
    // OnListCtrlBeginLabelEdit; OnListCtrlEndLabelEdit only for an edit that was not cancelled. The
    // row keeps its label unless the listener stores the new text.
    void OnBeginLabelEdit(int row) override;
    bool OnEndLabelEdit(int row, const CString& text, bool cancelled) override;
    // The mouse on screen: a double click raises OnListCtrlDBLClick, a right click OnListCtrlRClick
    // (through RClick, so the list's own handling is left out), a right double click
    // OnListCtrlRDBClick; anywhere over the rows, on a row or not.
    void OnDoubleClick(int row) override;
    bool OnRightClick(int row) override;
    void OnRightDoubleClick(int row) override;
};

class KVX_API CNotifyTree : public uikit::TreeCtrl,
                            public CNotifyWidget,
                            public AutoUI::IControlBase_imp,
                            public StyleState {
public:
    CNotifyTree();
    unsigned long GetStyle() const { return StyleState::GetStyle(); }
    bool DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                         unsigned id) override;
    void DoMove_Window(const CRect& rect) override;

protected:
    void OnSelChanged() override;
    void OnRButtonUp(unsigned flags, uikit::Point point) override;
    // Every end of a label edit, also a cancelled one, raises OnTreeCtrlEndLabelEdit; the item keeps
    // its label unless the listener stores the new text.
    bool OnEndLabelEdit(uikit::HTREEITEM item, const CString& text, bool cancelled) override;
};

// A plain host window (kit View) that never shows a caption.
class KVX_API CNotifyWind : public uikit::View,
                            public CNotifyWidget,
                            public AutoUI::IControlBase_imp,
                            public StyleState {
public:
    bool DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                         unsigned id) override;
    void DoMove_Window(const CRect& rect) override;
};

// The kit's colour button: the standard colours in 14 columns and "其它" for the colour box; the
// user's choice goes through UpdateColor, which raises OnButtonClick. The colour starts automatic.
class KVX_API CNotifyColorButton : public uikit::ColourButton,
                                   public CNotifyWidget,
                                   public AutoUI::IControlBase_imp,
                                   public StyleState {
public:
    bool PassesTimerEvents() const override { return false; }
    static constexpr uikit::Colour kAutomatic = uikit::ColourButton::kAutomatic;
    static constexpr int kPaletteColumns = 14;
    static constexpr const wchar_t* kOtherText = L"其它";
    CNotifyColorButton();
    bool DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                         unsigned id) override;
    void DoMove_Window(const CRect& rect) override;
    uikit::Colour GetColor() const { return GetColour(); }
    void SetColor(uikit::Colour colour) { SetColour(colour); }
    // The user's choice of a colour: stored, then OnButtonClick.
    virtual void UpdateColor(uikit::Colour colour);
};

// An extended combo box: a combo box with an image list the caller fills.
class KVX_API CNotifyComboBoxEx : public CNotifyComboBox {
public:
    bool PassesTimerEvents() const override { return false; }
    uikit::ImageList& GetImageList() { return m_images; }

private:
    uikit::ImageList m_images;
};

// A list box: one column of texts; a selection change raises OnListBoxSelChange.
class KVX_API CNotifyListBox : public uikit::ListCtrl,
                               public CNotifyWidget,
                               public AutoUI::IControlBase_imp,
                               public StyleState {
public:
    bool PassesTimerEvents() const override { return false; }
    bool DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                         unsigned id) override;
    void DoMove_Window(const CRect& rect) override;
    bool OnCommand(int id) override;
    int AddString(const CString& text) { return InsertItem(GetItemCount(), text); }
};

// The kit's slider: each move of its thumb by the user raises OnSliderCtrlThumbPosChanged.
class KVX_API CNotifySlider : public uikit::Slider,
                              public CNotifyWidget,
                              public AutoUI::IControlBase_imp,
                              public StyleState {
public:
    bool PassesTimerEvents() const override { return false; }
    CNotifySlider();
    bool DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                         unsigned id) override;
    void DoMove_Window(const CRect& rect) override;
};

}  // namespace GUI

namespace AutoUI {

// The control of type "window": a host for the caller's windows; no events.
class KVX_API CNotifyWindowSelf : public uikit::View, public IControlBase_imp, public GUI::StyleState {
public:
    bool DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                         unsigned id) override;
};

}  // namespace AutoUI

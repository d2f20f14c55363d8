/*
 * Sets the abstract meeting points between an application and the code that builds dialogs from
 * layout nodes. Factories hand back controls and dialogs as interface pointers, and a control
 * factory's slot can decline with null or kNoStyle. A control based on IControlBase_imp carries a
 * pointer to its layout node; layout results reach it as its own rectangle through Move_Window and
 * as the container rectangles through UpdateSelf. IDialog addresses controls by identity text,
 * while IDialogTemplate reaches nodes by handle or identity. Listener and setting hooks have
 * default bodies, so a class overrides just what it needs.
 */
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "FormBuilder/Model.h"
#include "os/CString.h"
#include "os/Export.h"
#include "uikit/Types.h"

namespace uikit {
// Pointers and references are enough for the declarations here, so the widget headers stay out;
// code that calls into a window or tree must include them itself.
class Window;
class TreeCtrl;
}  // namespace uikit

namespace GUI {
class INotifyWidgetEvent;
}

// What a caller and the dialog builder meet on: controls, dialogs, templates, listeners, factories.
namespace AutoUI {

using CRect = uikit::Rect;
using CWnd = uikit::Window;

class IDialog;
struct AttributeBag;

// For every container node of a page, its rectangle from the layout.
using ContainerRects = std::vector<std::pair<const CUIContaint*, CRect>>;

// Every slot but the destructor is pure. A control that derives from IControlBase_imp gets the
// four getters and still has to supply DoCreateControl.
class KVX_API IControlBase {
public:
    virtual ~IControlBase();
    virtual CString GetHandle() = 0;
    virtual CString GetData() = 0;
    virtual CString GetIdentity() = 0;
    virtual IDialog* GetParentDialog() const = 0;
    virtual bool DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                                 unsigned id) = 0;
};

// Shared by every control the library creates: the control's layout node.
class KVX_API IControlBase_imp : public IControlBase {
public:
    CString GetHandle() override;
    CString GetData() override;
    CString GetIdentity() override;
    IDialog* GetParentDialog() const override;
    // This hook and the two after it are empty by default, so a control without setup or
    // container-dependent drawing can ignore them.
    virtual void InitCtrl() {}
    virtual void On_Control_BuildOK(const ContainerRects&) {}
    virtual void DoUpdateSelf(const ContainerRects&) {}
    // Moves the control's window, when the object is one.
    virtual void DoMove_Window(const CRect& rect);

    // Callers use these non-virtual forms, and derived classes override the Do versions. Code
    // added here runs for every control, whatever it overrides.
    void Move_Window(const CRect& rect) { DoMove_Window(rect); }
    void UpdateSelf(const ContainerRects& rects) { DoUpdateSelf(rects); }
    const CUIControl* GetControlInfo() const { return m_node; }
    // Stores the pointer as given, without copying or owning the node, so the node has to outlive
    // its use through this control. GetControlInfo answers null until this is called.
    void SetControlData(const CUIControl* node) { m_node = node; }

protected:
    IControlBase_imp() = default;
    // A copy takes the node only: the rectangle last placed belongs to the other object's window.
    IControlBase_imp(const IControlBase_imp& other) : IControlBase(other), m_node(other.m_node) {}
    // The target keeps its own m_placed and m_isPlaced, as assignment does not move its window.
    // Copying them would make MoveTo believe the window already stands where the other one does.
    IControlBase_imp& operator=(const IControlBase_imp& other)
    {
        m_node = other.m_node;
        return *this;
    }
    // Moves the control's window to the rectangle (nothing when it is there already); true when
    // its size changed. The last rectangle is kept, so a relayout asks the window nothing.
    bool MoveTo(CWnd& window, const CRect& rect);

private:
    const CUIControl* m_node = nullptr;
    // Describes the window's place only as long as moves go through MoveTo. After a move made
    // directly on the window, asking MoveTo for the old rectangle would be taken as nothing to do.
    CRect m_placed{};
    // A flag of its own is needed because an empty rectangle at the origin equals the initial
    // m_placed; without it, a first move to that rectangle would be skipped.
    bool m_isPlaced = false;
};

// Messages that reach a built dialog window itself; every slot does nothing by default.
class KVX_API IControlMsgNotity {
public:
    virtual ~IControlMsgNotity();
    virtual void OnMouseHover(unsigned, int, int) {}
    virtual void OnMouseLeave() {}
    virtual void OnLButtonDown(unsigned, int, int) {}
    virtual void OnLButtonUp(unsigned, int, int) {}
    virtual void OnLButtonDblClk(unsigned, int, int) {}
    virtual void OnRButtonDown(unsigned, int, int) {}
    virtual void OnRButtonUp(unsigned, int, int) {}
    virtual void OnRButtonDblClk(unsigned, int, int) {}
    virtual void OnMButtonDown(unsigned, int, int) {}
    virtual void OnMButtonUp(unsigned, int, int) {}
    virtual void OnMButtonDblClk(unsigned, int, int) {}
    virtual void OnMouseMove(unsigned, int, int) {}
    virtual void OnKeyUp(unsigned, unsigned, unsigned) {}
    virtual void OnKeyDown(unsigned, unsigned, unsigned) {}
    virtual void OnTimer(unsigned) {}
    // True when the message is consumed.
    virtual bool PreTranslateMessage(uikit::Message*) { return false; }
};

// The process-wide listener with the base behaviour.
KVX_API IControlMsgNotity* GetDefaultMsgNotity();

// Most operations come as a pair, one by handle and one by identity, and the results differ within
// a pair: SetAttributes answers an int for a handle but a bool for an identity. Code switched from
// one form to the other must have its result check changed too.
class KVX_API IDialogTemplate {
public:
    virtual ~IDialogTemplate();
    virtual NodeHandle GetRootHandle() = 0;
    virtual void RemoveNode(NodeHandle handle) = 0;
    virtual bool RemoveNode(const CString& identity) = 0;
    virtual bool GetChildHandles(NodeHandle handle, std::vector<NodeHandle>& handles) = 0;
    virtual bool GetChildIdentities(const CString& identity, std::vector<CString>& identities) = 0;
    virtual NodeHandle GetParentHandle(NodeHandle handle) = 0;
    // The bag is a non-const reference here and in the setters, so an implementation may write to
    // it; a caller should not count on getting it back unchanged.
    virtual NodeHandle AddNode(NodeHandle parent, AttributeBag& bag) = 0;
    virtual CString AddNode(const CString& parent, AttributeBag& bag) = 0;
    virtual int GetAttributes(NodeHandle handle, AttributeBag& bag) = 0;
    virtual bool GetAttributes(const CString& identity, AttributeBag& bag) = 0;
    virtual int SetAttributes(NodeHandle handle, AttributeBag& bag) = 0;
    virtual bool SetAttributes(const CString& identity, AttributeBag& bag) = 0;
    virtual int SortChildren(NodeHandle handle, const std::vector<NodeHandle>& order) = 0;
    virtual bool SortChildren(const CString& identity, const std::vector<CString>& order) = 0;
    virtual void FillTree(uikit::TreeCtrl& tree) = 0;
    virtual void SaveToFile(const CString& path) = 0;
};

// The slots with bodies are optional abilities: a dialog that leaves them alone has no template,
// ignores UpdateLayout, answers 0 from ShowControl and reports no child dialogs. The pure ones
// must be supplied by each implementation.
class KVX_API IDialog {
public:
    virtual ~IDialog();
    // Null is a regular answer, so callers have to test it before using the template.
    virtual IDialogTemplate* GetDialogTemplate() { return nullptr; }
    virtual void UpdateLayout(int) {}
    virtual int ShowControl(const CString&, int) { return 0; }
    virtual bool SetCaption(const CString& text) = 0;
    virtual bool SetControlText(const CString& identity, const CString& text) = 0;
    virtual void EnableControl(const CString& identity, bool enable) = 0;
    virtual CWnd* GetWindow() = 0;
    virtual bool Create(const CRect& rect, CWnd* parent) = 0;
    virtual bool MoveWindow(const CRect& rect) = 0;
    virtual int ShowWindow(bool show) = 0;
    virtual CString GetIdentity() = 0;
    virtual NodeHandle GetNodeHandle() = 0;
    // The list is returned by value, so changing it does not change the dialog; the pointers in it
    // are plain and carry no ownership.
    virtual std::vector<IDialog*> GetChildDialogs() { return {}; }
};

// Answers 0xFFFFFFFF from a style slot: no answer, the default factory's style is used.
constexpr unsigned kNoStyle = 0xFFFFFFFF;

// The slots are also called through the member pointers of CreateFun and StyleFun, so their
// signatures must stay alike: create slots non-const, style slots const, each taking the control's
// identity. A factory can override a few and leave the rest to decline.
class KVX_API IControlFactory {
public:
    virtual IControlBase* CreateButton(const CString&) { return nullptr; }
    virtual IControlBase* CreateColorButton(const CString&) { return nullptr; }
    virtual IControlBase* CreateEdit(const CString&) { return nullptr; }
    virtual IControlBase* CreatePromptEdit(const CString&) { return nullptr; }
    virtual IControlBase* CreateGrid(const CString&) { return nullptr; }
    virtual IControlBase* CreateGroup(const CString&) { return nullptr; }
    virtual IControlBase* CreateComboBox(const CString&) { return nullptr; }
    virtual IControlBase* CreateComboBoxEx(const CString&) { return nullptr; }
    virtual IControlBase* CreateText(const CString&) { return nullptr; }
    virtual IControlBase* CreateColorText(const CString&) { return nullptr; }
    virtual IControlBase* CreateListCtrl(const CString&) { return nullptr; }
    virtual IControlBase* CreateListBox(const CString&) { return nullptr; }
    virtual IControlBase* CreateTabCtrl(const CString&) { return nullptr; }
    virtual IControlBase* CreateWnd(const CString&) { return nullptr; }
    virtual IControlBase* CreateSlider(const CString&) { return nullptr; }
    virtual IControlBase* CreateSplitterBar(const CString&) { return nullptr; }
    virtual IControlBase* CreateTree(const CString&) { return nullptr; }
    virtual IControlBase* CreateThreeStateTree(const CString&) { return nullptr; }
    virtual IControlBase* CreatePicture(const CString&) { return nullptr; }
    virtual IControlBase* CreatePictureEx(const CString&) { return nullptr; }
    // Only the value with all bits set means no answer; a style of 0 is a real answer and is not
    // replaced by the default.
    virtual unsigned GetButtonStyle(const CString&) const { return kNoStyle; }
    // Check boxes and radio buttons have style slots of their own but no create slots in this
    // interface.
    virtual unsigned GetCheckBoxStyle(const CString&) const { return kNoStyle; }
    virtual unsigned GetRadioButtonStyle(const CString&) const { return kNoStyle; }
    virtual unsigned GetColorButtonStyle(const CString&) const { return kNoStyle; }
    virtual unsigned GetEditStyle(const CString&) const { return kNoStyle; }
    virtual unsigned GetPromptEditStyle(const CString&) const { return kNoStyle; }
    virtual unsigned GetGridStyle(const CString&) const { return kNoStyle; }
    virtual unsigned GetTextStyle(const CString&) const { return kNoStyle; }
    virtual unsigned GetColorTextStyle(const CString&) const { return kNoStyle; }
    virtual unsigned GetGroupStyle(const CString&) const { return kNoStyle; }
    virtual unsigned GetComboBoxStyle(const CString&) const { return kNoStyle; }
    virtual unsigned GetComboBoxExStyle(const CString&) const { return kNoStyle; }
    virtual unsigned GetListCtrlStyle(const CString&) const { return kNoStyle; }
    virtual unsigned GetListBoxStyle(const CString&) const { return kNoStyle; }
    virtual unsigned GetTabCtrlStyle(const CString&) const { return kNoStyle; }
    virtual unsigned GetWndStyle(const CString&) const { return kNoStyle; }
    virtual unsigned GetSliderStyle(const CString&) const { return kNoStyle; }
    virtual unsigned GetSplitterBarStyle(const CString&) const { return kNoStyle; }
    virtual unsigned GetTreeStyle(const CString&) const { return kNoStyle; }
    virtual unsigned GetThreeStateTreeStyle(const CString&) const { return kNoStyle; }
    virtual unsigned GetPictureStyle(const CString&) const { return kNoStyle; }
    virtual unsigned GetPictureExStyle(const CString&) const { return kNoStyle; }
    virtual ~IControlFactory();
};

class KVX_API IControlEventFactory {
public:
    virtual ~IControlEventFactory();
    // The listener for a newly created widget, or null; never owned by the library.
    virtual GUI::INotifyWidgetEvent* CreateEventListener(IControlBase*) { return nullptr; }
};

class KVX_API IControlSettingFactory {
public:
    virtual ~IControlSettingFactory();
    // Forwards to DoInitDialog, as OnEndDialog does to DoEndDialog. A class that overrides the On
    // form and does not call the base also cuts off the Do form.
    virtual void OnInitDialog(IDialog* dialog) { DoInitDialog(dialog); }
    virtual void OnEndDialog(IDialog* dialog, int code) { DoEndDialog(dialog, code); }
    virtual void DoEndDialog(IDialog*, int) {}
    virtual void SetControl(IControlBase*) {}
    // Answers 1 unless overridden, unlike the neighbouring hooks, which return nothing.
    virtual int OnInitDialogDone(IDialog*) { return 1; }
    virtual void DoInitDialog(IDialog*) {}
};

class KVX_API IFrameDialogFactory {
public:
    virtual ~IFrameDialogFactory();
    // Pure, as are the creators of the next two factories: unlike a control factory, these have no
    // default that declines. The caller gives the parent window and the template id but no
    // rectangle.
    virtual IDialog* CreateFrameDialog(CWnd* parent, unsigned templateId) = 0;
};

class KVX_API IFloatWndFactory {
public:
    virtual ~IFloatWndFactory();
    // The pane id comes beside the template id, and both are unsigned, so swapped arguments would
    // compile without complaint.
    virtual IDialog* CreateFloatWnd(CWnd* parent, unsigned paneId, unsigned templateId) = 0;
};

class KVX_API IChildDialogFactory {
public:
    virtual ~IChildDialogFactory();
    // A child dialog is made for one node of the template, which is why the node and its rectangle
    // are passed along with the template id.
    virtual IDialog* CreateChildDialog(CAutoUIBase* node, const CRect& rect, CWnd* parent, unsigned templateId) = 0;
};

}  // namespace AutoUI

#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "FormBuilder/AutoLayout.h"
#include "FormBuilder/Contracts.h"
#include "FormBuilder/ControlTypes.h"
#include "FormBuilder/Registries.h"
#include "os/Export.h"
#include "uikit/Dialog.h"
#include "uikit/Frame.h"
#include "uikit/WindowInput.h"

// The windows a layout is built into: frame dialogs, their child pages and tab pages.
namespace AutoUI {

// The message a splitter bar sends its page when a drag ends: wParam the bar's control node,
// lParam the distance dragged.
constexpr unsigned WM_SPLITTER_MOVED = 0x0400 + 1000;

// The controls of one page, created in layout order with ids from 16. Each control's window has a
// key hook: the keys typed into it meet the template's listener (PreTranslateMessage) first.
struct KVX_API ControlHolder {
    CAutoUIBase* pageNode = nullptr;
    unsigned templateId = 0;
    ControlPairs controls;
    unsigned nextId = 16;
    std::vector<std::unique_ptr<uikit::WindowHook>> keyHooks;
};

// The child pages of a frame, in page order; the list owns them.
struct KVX_API PageList {
    unsigned templateId = 0;
    std::vector<std::pair<CAutoUIBase*, IDialog*>> pages;
};

// What the dialogs share: the template id, the creation rectangle, the node the dialog stands for.
class KVX_API IDialog_imp : public IDialog {
public:
    IDialog_imp(unsigned templateId) : m_templateId(templateId) {}
    unsigned LayoutId() const { return m_templateId; }
    const CRect& GetCreateRect() const { return m_createRect; }
    void SetNode(CAutoUIBase* node) { m_node = node; }
    CAutoUIBase* GetNode() const { return m_node; }
    // The window's client rectangle (0, 0, width, height).
    virtual CRect GetClientRect() const = 0;
    // The control holders the window relays out (a frame has none).
    virtual std::vector<ControlHolder*> Holders() { return {}; }

    void UpdateLayout(int hint) override;
    int ShowControl(const CString& identity, int show) override;
    bool SetCaption(const CString& text) override;
    bool SetControlText(const CString& identity, const CString& text) override;
    void EnableControl(const CString& identity, bool enable) override;
    bool MoveWindow(const CRect& rect) override;
    CString GetIdentity() override { return m_node ? m_node->GetIdentity() : CString(); }
    NodeHandle GetNodeHandle() override { return m_node ? m_node->GetNodeHandle() : 0; }
    // The first control of the template with the identity.
    IControlBase* GetControl(const CString& identity) const;
    // Rewrites the two panes around the splitter bar's container and lays the page out again.
    intptr_t OnSplitterMoved(const CUIControl* bar, int distance);
    // A message reaching the dialog window: the listener's PreTranslateMessage first (true
    // swallows it, the dialog's own translation is skipped); otherwise the window's handling
    // (defaultHandling when given, else the dialog's Enter and Escape), then the listener's slot of
    // the message (mouse, keys, timers). True when the message was swallowed.
    bool RouteMessage(uikit::Message& message, const std::function<void()>& defaultHandling = nullptr);

protected:
    // The user's mouse and keys on the window reach RouteMessage through a hook of its chain; a
    // mouse move asks for a hover notice after 10 ms at rest.
    void RouteInputOf(uikit::Window& window);

    CRect m_createRect;

private:
    unsigned m_templateId;
    CAutoUIBase* m_node = nullptr;
    std::unique_ptr<uikit::WindowHook> m_inputHook;
};

class KVX_API CDialogFrame : public uikit::Dialog, public IDialog_imp {
public:
    // kind: 0x1000 child, 0x2000 resizing, 0x4000 maximize, 0x8000 minimize, 0x10000 all; else plain.
    CDialogFrame(unsigned kind, CWnd* parent, unsigned templateId);
    ~CDialogFrame() override;

    unsigned GetKind() const { return m_kind; }
    IDialogTemplate* GetDialogTemplate() override;
    void UpdateLayout(int hint) override;
    CWnd* GetWindow() override { return this; }
    bool Create(const CRect& rect, CWnd* parent) override;
    int ShowWindow(bool show) override;
    std::vector<IDialog*> GetChildDialogs() override;
    CRect GetClientRect() const override { return CRect{0, 0, m_client.cx, m_client.cy}; }
    PageList* GetPageList() const { return m_pages.get(); }
    int ReplacePage(unsigned index, unsigned templateId, const CRect& design);
    // The user's resize of the client area (on screen the size messages do the same).
    void Resize(int width, int height);
    // The least size of the root's minsize ("": 10 by 10; one number: the height).
    uikit::Size GetMinimumSize() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void End(int code);
    unsigned m_kind;
    CWnd* m_parentWnd;
    uikit::Size m_client{0, 0};
    std::unique_ptr<PageList> m_pages;
    std::unique_ptr<IDialogTemplate> m_template;
    bool m_initialised = false;
};

// A child page: the controls of one "Dialog" area of a frame.
class KVX_API CChildDialog : public uikit::View, public IDialog_imp {
public:
    CChildDialog(CAutoUIBase* pageNode, unsigned templateId, CWnd* parent);
    ~CChildDialog() override;
    CWnd* GetWindow() override { return this; }
    bool Create(const CRect& rect, CWnd* parent) override;
    int ShowWindow(bool show) override;
    CRect GetClientRect() const override;
    std::vector<ControlHolder*> Holders() override { return {&m_holder}; }
    ControlHolder& GetHolder() { return m_holder; }
    // Escape closes the hosting frame.
    void PressEscape();

private:
    ControlHolder m_holder;
};

// One page of a notifying tab control.
class KVX_API CTabWnd : public uikit::View, public IDialog_imp {
public:
    CTabWnd(CAutoUIBase* pageNode, unsigned templateId);
    ~CTabWnd() override;
    CWnd* GetWindow() override { return this; }
    bool Create(const CRect& rect, CWnd* parent) override;
    int ShowWindow(bool show) override;
    CRect GetClientRect() const override;
    std::vector<ControlHolder*> Holders() override;
    // Escape closes the dialog that hosts the tab control.
    void PressEscape();

private:
    std::vector<std::unique_ptr<ControlHolder>> m_holders;
};

class KVX_API CFrameDialogFactory : public IFrameDialogFactory {
public:
    IDialog* CreateFrameDialog(CWnd* parent, unsigned templateId) override;
    virtual IDialog* CreateFrame(unsigned bits, CWnd* parent, unsigned templateId);
};

class KVX_API CChildDialogFactory : public IChildDialogFactory {
public:
    IDialog* CreateChildDialog(CAutoUIBase* node, const CRect& rect, CWnd* parent, unsigned templateId) override;
};

// The frame kind of the root's style bits: the first of the resizing words that holds, else 0x800.
KVX_API unsigned FrameKindOfStyle(unsigned bits);

// The two new size texts of the panes around a dragged splitter; false when they cannot be
// computed (a pane of 0 percent or 0 pixels), and nothing changes.
KVX_API bool SplitterTexts(const CString& first, const CString& second, int firstSize, int secondSize, int distance,
                           CString& newFirst, CString& newSecond);

// ---- the build machinery ----
KVX_API void BuildPages(PageList& pages, const CRect& client, CWnd* frame);
KVX_API int BuildPageControls(ControlHolder& holder, const CRect& client, CWnd* page, IControlFactory* factory,
                              IControlEventFactory* events, IControlSettingFactory* settings);
KVX_API void RelayoutPages(PageList& pages, const CRect& rect, int hint);
KVX_API std::vector<IDialog*> GetPageDialogs(const PageList& pages);
KVX_API void DestroyPageControls(ControlHolder& holder);
KVX_API void DestroyPageList(PageList& pages);
KVX_API IControlBase* CreateControlFromNode(CUIControl* node, IControlFactory* factory, const CRect& rect, CWnd* parent,
                                            unsigned id);
// (previous sibling, next sibling) of the child among the container's children.
KVX_API std::pair<CAutoUIBase*, CAutoUIBase*> FindNeighbours(CAutoUIBase* container, CAutoUIBase* child);
// A docking pane of a "FloatDialog" layout in the parent's kit frame, with the next pane id (from
// 65536); null when the parent is no kit frame.
KVX_API IDialog* CreateFloatPane(CWnd* parent, unsigned templateId);
// Clears the listener of every widget of the template.
KVX_API void RemoveListener(unsigned templateId);

}  // namespace AutoUI

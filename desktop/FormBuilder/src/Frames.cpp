#include "FormBuilder/Frames.h"

#include <algorithm>
#include <unordered_map>

#include "FormBuilder/Panes.h"
#include "FormBuilder/TemplateOps.h"
#include "FormBuilder/Widget.h"
#include "FormBuilder/Wrappers.h"
#include "FormBuilder/XmlTemplate.h"
#include "uikit/Popup.h"

namespace AutoUI {

namespace {

constexpr unsigned kWmClose = 0x0010;

CAutoUIBase* RootOfRecord(unsigned templateId)
{
    BuildRecord* r = FindBuildRecord(templateId);
    return r && r->tmpl && !r->tmpl->roots.empty() ? r->tmpl->roots.front().get() : Root(templateId);
}

unsigned RootStyleBits(unsigned templateId)
{
    CAutoUIBase* root = RootOfRecord(templateId);
    return root ? ParseStyleWords(root->GetStyle()) : 0;
}

IControlBase* FindControl(unsigned templateId, const CString& identity)
{
    for (const auto& [node, control] : ControlsOf(templateId))
        if (control && control->GetIdentity() == identity) return control;
    return nullptr;
}

uikit::Window* AsWindow(IControlBase* control) { return GUI::ShownWindow(control); }

}  // namespace

unsigned FrameKindOfStyle(unsigned bits)
{
    for (unsigned kind : {unsigned(DT_Dialog_All), unsigned(DT_Dialog_Resizing), unsigned(DT_Frame),
                          unsigned(DT_Dialog_Minimize), unsigned(DT_Dialog_Maximize), unsigned(DT_Child)})
        if (bits & kind) return kind;
    return DT_Frame;
}

bool SplitterTexts(const CString& first, const CString& second, int s1, int s2, int d, CString& newFirst,
                   CString& newSecond)
{
    const bool p1 = IsPercent(first), p2 = IsPercent(second);
    newFirst = first;
    newSecond = second;
    if (!p1 && !p2) {
        newFirst.Format(L"%d", s1 + d);
        newSecond.Format(L"%d", s2 - d);
    } else if (!p1) {
        newFirst.Format(L"%d", s1 + d);
    } else if (!p2) {
        newSecond.Format(L"%d", s2 - d);
    } else {
        const int v1 = DecimalValue(first), v2 = DecimalValue(second);
        if (v2 == 0 || s2 == 0) return false;
        const int whole = s2 * 100 / v2;
        if (whole == 0) return false;
        const int p = d * 100 / whole;
        newFirst.Format(L"%d%%", v1 + p);
        newSecond.Format(L"%d%%", v2 - p);
    }
    return true;
}

// ---- IDialog_imp ----

void IDialog_imp::UpdateLayout(int)
{
    for (ControlHolder* holder : Holders()) {
        auto layout = RunPageLayout(holder->pageNode, ScaleOf(holder->templateId), GetClientRect());
        std::unordered_map<const CUIControl*, CRect> rects;
        for (const auto& [node, rect] : layout->controls) rects.emplace(node, rect);
        for (const auto& [node, control] : holder->controls) {
            auto* imp = dynamic_cast<IControlBase_imp*>(control);
            auto it = rects.find(node);
            if (!imp || it == rects.end()) continue;
            imp->DoMove_Window(it->second);
            imp->DoUpdateSelf(layout->containers);
        }
    }
}

int IDialog_imp::ShowControl(const CString& identity, int show)
{
    if (uikit::Window* w = AsWindow(FindControl(m_templateId, identity))) {
        int before = w->IsWindowVisible() ? 1 : 0;
        w->ShowWindow(show == 1);
        return before;
    }
    std::vector<NodeHandle> below;
    if (!DescendantHandles(m_templateId, identity, below)) return 0;
    for (const auto& [node, control] : ControlsOf(m_templateId)) {
        if (std::find(below.begin(), below.end(), node->GetNodeHandle()) == below.end()) continue;
        if (uikit::Window* w = AsWindow(control)) w->ShowWindow(show == 1);
    }
    return 0;
}

bool IDialog_imp::SetCaption(const CString& text)
{
    GetWindow()->SetWindowText(text);
    return true;
}

bool IDialog_imp::SetControlText(const CString& identity, const CString& text)
{
    uikit::Window* w = AsWindow(FindControl(m_templateId, identity));
    if (!w) return false;
    w->SetWindowText(text);
    return true;
}

void IDialog_imp::EnableControl(const CString& identity, bool enable)
{
    if (uikit::Window* w = AsWindow(FindControl(m_templateId, identity))) w->EnableWindow(enable);
}

bool IDialog_imp::MoveWindow(const CRect& rect)
{
    GetWindow()->MoveWindow(rect, true);
    return true;
}

IControlBase* IDialog_imp::GetControl(const CString& identity) const { return FindControl(m_templateId, identity); }

intptr_t IDialog_imp::OnSplitterMoved(const CUIControl* bar, int distance)
{
    CAutoUIBase* barContainer = ParentNode(m_templateId, bar);
    CAutoUIBase* panesParent = barContainer ? ParentNode(m_templateId, barContainer) : nullptr;
    if (!panesParent || !m_node) return 0;
    auto [first, second] = FindNeighbours(panesParent, barContainer);
    if (!first || !second || first->GetKind() == kControl || second->GetKind() == kControl) return 0;
    const bool vertical = (ParseStyleWords(panesParent->GetStyle()) & DT_Vertical) != 0;
    auto layout = RunLayout(m_node, FindScale(m_node), GetClientRect());
    CRect r1{}, r2{};
    bool found1 = false, found2 = false;
    for (const auto& [node, rect] : layout->containers) {
        if (node == first) r1 = rect, found1 = true;
        if (node == second) r2 = rect, found2 = true;
    }
    if (!found1 || !found2) return 0;
    CString t1 = vertical ? first->GetHeight() : first->GetWidth();
    CString t2 = vertical ? second->GetHeight() : second->GetWidth();
    int s1 = vertical ? r1.Height() : r1.Width();
    int s2 = vertical ? r2.Height() : r2.Width();
    CString n1, n2;
    if (!SplitterTexts(t1, t2, s1, s2, distance, n1, n2)) return 0;
    if (vertical) {
        first->SetHeight(n1);
        second->SetHeight(n2);
    } else {
        first->SetWidth(n1);
        second->SetWidth(n2);
    }
    UpdateLayout(0);
    return 1;
}

namespace {

constexpr unsigned kHoverTimer = 0xFFFF0A01;
constexpr unsigned kHoverMs = 10;

bool IsInputMessage(unsigned message)
{
    return (message >= uikit::WM_MOUSEMOVE && message <= uikit::WM_MBUTTONDBLCLK) || message == uikit::WM_KEYDOWN ||
           message == uikit::WM_KEYUP || message == uikit::WM_MOUSEHOVER || message == uikit::WM_MOUSELEAVE;
}

// The input of a dialog window through its listener (the dialog class's message map).
class DialogInputHook : public uikit::WindowHook {
public:
    DialogInputHook(IDialog_imp& dialog, uikit::Window& window) : m_dialog(dialog), m_window(window) {}

    std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        if (!IsInputMessage(message)) return uikit::WindowHook::HandleMessage(message, wParam, lParam);
        uikit::Message m{message, wParam, lParam, uikit::PointOfParam(lParam)};
        std::intptr_t result = 0;
        m_dialog.RouteMessage(m, [&] { result = uikit::WindowHook::HandleMessage(message, wParam, lParam); });
        if (message == uikit::WM_MOUSEMOVE) RequestHover(wParam, lParam);
        if (message == uikit::WM_MOUSELEAVE) m_window.KillTimer(kHoverTimer);
        return result;
    }

private:
    // One hover notice once the pointer has rested 10 ms (each move asks again).
    void RequestHover(std::uintptr_t wParam, std::intptr_t lParam)
    {
        m_window.SetTimer(kHoverTimer, kHoverMs, [this, wParam, lParam] {
            m_window.KillTimer(kHoverTimer);
            uikit::Message hover{uikit::WM_MOUSEHOVER, wParam, lParam, uikit::PointOfParam(lParam)};
            m_dialog.RouteMessage(hover, [] {});
        });
    }

    IDialog_imp& m_dialog;
    uikit::Window& m_window;
};

// The keys typed into a control of a page: the template's listener pre-translates them before the
// control (and the toolkit) handle them; true swallows the key. Inside a kit dialog, Enter and
// Escape pressed are left to the dialog's key filter, which asks the listener already.
class ControlKeyHook : public uikit::WindowHook {
public:
    ControlKeyHook(unsigned templateId, bool dialogFiltersEnterAndEscape)
        : m_templateId(templateId), m_dialogFilters(dialogFiltersEnterAndEscape)
    {}

    std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        const bool key = message == uikit::WM_KEYDOWN || message == uikit::WM_KEYUP;
        const bool filtered = m_dialogFilters && message == uikit::WM_KEYDOWN &&
                              (wParam == uikit::VK_RETURN || wParam == uikit::VK_ESCAPE);
        if (key && !filtered) {
            BuildRecord* record = FindBuildRecord(m_templateId);
            IControlMsgNotity* n = record ? record->notifier : GetDefaultMsgNotity();
            uikit::Message m{message, wParam, lParam, {}};
            if (n && n->PreTranslateMessage(&m)) return 0;
        }
        return uikit::WindowHook::HandleMessage(message, wParam, lParam);
    }

private:
    unsigned m_templateId;
    bool m_dialogFilters;
};

bool InsideKitDialog(const uikit::Window* window)
{
    for (; window; window = window->GetParent())
        if (dynamic_cast<const uikit::Dialog*>(window)) return true;
    return false;
}

}  // namespace

void IDialog_imp::RouteInputOf(uikit::Window& window)
{
    m_inputHook = std::make_unique<DialogInputHook>(*this, window);
    m_inputHook->Hook(&window);
}

bool IDialog_imp::RouteMessage(uikit::Message& m, const std::function<void()>& defaultHandling)
{
    BuildRecord* record = FindBuildRecord(m_templateId);
    IControlMsgNotity* n = record ? record->notifier : GetDefaultMsgNotity();
    if (n->PreTranslateMessage(&m)) return true;
    if (defaultHandling) defaultHandling();
    const unsigned flags = static_cast<unsigned>(m.wParam);
    const int x = m.point.x, y = m.point.y;
    const unsigned key = static_cast<unsigned>(m.wParam);
    const unsigned repeat = static_cast<unsigned>(m.lParam & 0xFFFF);
    const unsigned keyFlags = static_cast<unsigned>((m.lParam >> 16) & 0xFFFF);
    switch (m.message) {
    case 0x02A1: n->OnMouseHover(flags, x, y); break;
    case 0x02A3: n->OnMouseLeave(); break;
    case 0x0201: n->OnLButtonDown(flags, x, y); break;
    case 0x0202: n->OnLButtonUp(flags, x, y); break;
    case 0x0203: n->OnLButtonDblClk(flags, x, y); break;
    case 0x0204: n->OnRButtonDown(flags, x, y); break;
    case 0x0205: n->OnRButtonUp(flags, x, y); break;
    case 0x0206: n->OnRButtonDblClk(flags, x, y); break;
    case 0x0207: n->OnMButtonDown(flags, x, y); break;
    case 0x0208: n->OnMButtonUp(flags, x, y); break;
    case 0x0209: n->OnMButtonDblClk(flags, x, y); break;
    case 0x0200: n->OnMouseMove(flags, x, y); break;
    case 0x0101: n->OnKeyUp(key, repeat, keyFlags); break;
    case 0x0100:
        // The dialog's own keys (Enter, Escape) run first.
        if (auto* dialog = dynamic_cast<uikit::Dialog*>(GetWindow());
            !defaultHandling && dialog && (key == uikit::VK_RETURN || key == uikit::VK_ESCAPE))
            dialog->PressKey(key);
        n->OnKeyDown(key, repeat, keyFlags);
        break;
    case 0x0113: n->OnTimer(key); break;
    default: break;
    }
    return false;
}

// ---- CDialogFrame ----

CDialogFrame::CDialogFrame(unsigned kind, CWnd* parent, unsigned templateId)
    : uikit::Dialog(0), IDialog_imp(templateId), m_kind(kind), m_parentWnd(parent)
{
    const bool sizing = kind == DT_Dialog_Resizing || kind == DT_Dialog_All;
    SetResizable(sizing);
    SetMinimizeBox(kind == DT_Dialog_Minimize || kind == DT_Dialog_All);
    // Enter and Escape on screen go through the listener's filter first.
    SetKeyFilter([this](unsigned vk) {
        BuildRecord* record = FindBuildRecord(LayoutId());
        uikit::Message m{0x0100, vk, 0, {}};
        return record && record->notifier->PreTranslateMessage(&m);
    });
    SetMessageHandler(kWmClose, [this](uintptr_t, intptr_t) -> intptr_t {
        Close();
        return 0;
    });
    SetMessageHandler(uikit::WM_SIZE, [this](uintptr_t, intptr_t lParam) -> intptr_t {
        Resize(static_cast<int>(lParam & 0xFFFF), static_cast<int>((lParam >> 16) & 0xFFFF));
        return 0;
    });
    RouteInputOf(*this);
}

CDialogFrame::~CDialogFrame()
{
    m_template.reset();
    if (m_pages) DestroyPageList(*m_pages);
}

IDialogTemplate* CDialogFrame::GetDialogTemplate()
{
    if (!m_template) m_template = std::make_unique<CDialogTemplate_UI>(LayoutId());
    return m_template.get();
}

void CDialogFrame::UpdateLayout(int hint)
{
    if (m_pages) RelayoutPages(*m_pages, GetClientRect(), hint);
}

bool CDialogFrame::Create(const CRect& rect, CWnd* parent)
{
    m_createRect = rect;
    CreateModeless(parent ? parent : m_parentWnd);
    return true;
}

int CDialogFrame::ShowWindow(bool show)
{
    if (RootStyleBits(LayoutId()) & DT_Modeless) {
        uikit::Dialog::ShowWindow(show);
        return 1;
    }
    return DoModal();
}

std::vector<IDialog*> CDialogFrame::GetChildDialogs()
{
    return m_pages ? GetPageDialogs(*m_pages) : std::vector<IDialog*>();
}

uikit::Size CDialogFrame::GetMinimumSize() const
{
    CAutoUIBase* root = RootOfRecord(LayoutId());
    CString text = root ? root->GetMinSize() : CString();
    if (text.IsEmpty()) return {10, 10};
    int comma = text.Find(L',');
    if (comma < 0) return {0, DecimalValue(text)};
    return {DecimalValue(text.Left(comma)), DecimalValue(text.Mid(comma + 1))};
}

bool CDialogFrame::OnInitDialog()
{
    if (m_initialised) return true;
    m_initialised = true;
    BuildRecord* record = FindBuildRecord(LayoutId());
    if (!record) return false;
    // The program's icons: those of the top-level window the dialog is built over.
    uikit::Window* owner = m_parentWnd;
    while (owner && owner->GetParent()) owner = owner->GetParent();
    if (owner && owner != this)
        for (bool big : {true, false})
            if (!owner->GetIcon(big).IsEmpty()) SetIcon(owner->GetIcon(big), big);
    record->settingFactory->OnInitDialog(this);
    CAutoUIBase* root = RootOfRecord(LayoutId());
    int width = root ? DecimalValue(root->GetWidth()) : 0;
    int height = root ? DecimalValue(root->GetHeight()) : 0;
    const uikit::ScreenMetrics screen = uikit::GetScreenMetrics();
    width = std::min(width, screen.width);
    height = std::min(height, screen.height);
    m_client = {width, height};
    SetInitialSize(m_client);
    SetCentreOnScreen(m_parentWnd == nullptr);
    uikit::Dialog::MoveWindow(CRect{(screen.width - width) / 2, (screen.height - height) / 2,
                                    (screen.width + width) / 2, (screen.height + height) / 2},
                              false);
    SetWindowText(root ? root->GetCaption() : CString());
    if (!m_pages) {
        m_pages = std::make_unique<PageList>();
        m_pages->templateId = LayoutId();
        BuildPages(*m_pages, GetClientRect(), this);
    }
    return record->settingFactory->OnInitDialogDone(this) != 0;
}

void CDialogFrame::Resize(int width, int height)
{
    if (IsIconic()) return;
    uikit::Size least = GetMinimumSize();
    m_client = {std::max(width, least.cx), std::max(height, least.cy)};
    UpdateLayout(0);
}

void CDialogFrame::End(int code)
{
    if (BuildRecord* record = FindBuildRecord(LayoutId())) record->settingFactory->OnEndDialog(this, code);
    RemoveListener(LayoutId());
}

void CDialogFrame::OnOK()
{
    End(uikit::IDOK);
    uikit::Dialog::OnOK();
}

void CDialogFrame::OnCancel()
{
    End(uikit::IDCANCEL);
    uikit::Dialog::OnCancel();
}

int CDialogFrame::ReplacePage(unsigned index, unsigned templateId, const CRect& design)
{
    if (!m_pages || index >= m_pages->pages.size()) return 0;
    auto& [oldNode, oldPage] = m_pages->pages[index];
    auto* oldImp = dynamic_cast<IDialog_imp*>(oldPage);
    CRect area = oldImp ? oldImp->GetCreateRect() : CRect{};
    CWnd* parent = oldPage->GetWindow()->GetParent();

    SetScale(templateId, ComputeFitScale(area, design));
    CAutoUIBase* root = Root(templateId);
    std::vector<std::pair<CAutoUIBase*, IDialog*>> created;
    if (root) {
        auto layout = RunAreaLayout(root, FindScale(root), area);
        CChildDialogFactory factory;
        for (const auto& [node, rect] : layout->pages)
            if (IDialog* page = factory.CreateChildDialog(node, rect, parent, templateId)) {
                page->ShowWindow(true);
                created.emplace_back(node, page);
            }
    }
    delete oldPage;
    m_pages->pages.erase(m_pages->pages.begin() + index);
    m_pages->pages.insert(m_pages->pages.begin() + index, created.begin(), created.end());
    return 1;
}

// ---- pages ----

CChildDialog::CChildDialog(CAutoUIBase* pageNode, unsigned templateId, CWnd*) : uikit::View(0), IDialog_imp(templateId)
{
    m_holder.pageNode = pageNode;
    m_holder.templateId = templateId;
    // Controls are placed by the layout, never stacked by the panel.
    SetPlacement([](uikit::Size) {});
    SetMessageHandler(WM_SPLITTER_MOVED, [this](uintptr_t node, intptr_t distance) {
        return OnSplitterMoved(reinterpret_cast<const CUIControl*>(node), static_cast<int>(distance));
    });
    RouteInputOf(*this);
}

CChildDialog::~CChildDialog() { DestroyPageControls(m_holder); }

bool CChildDialog::Create(const CRect& rect, CWnd* parent)
{
    m_createRect = rect;
    uikit::View::Create(parent);
    uikit::View::MoveWindow(rect, true);
    if (BuildRecord* r = FindBuildRecord(LayoutId()))
        BuildPageControls(m_holder, GetClientRect(), this, r->controlFactory, r->eventFactory, r->settingFactory);
    return true;
}

int CChildDialog::ShowWindow(bool show)
{
    uikit::View::ShowWindow(show);
    return 1;
}

CRect CChildDialog::GetClientRect() const
{
    uikit::Rect r = m_rect;
    return CRect{0, 0, r.Width(), r.Height()};
}

void CChildDialog::PressEscape()
{
    if (auto* host = dynamic_cast<uikit::Dialog*>(GetParent())) host->Close();
}

CTabWnd::CTabWnd(CAutoUIBase* pageNode, unsigned templateId) : uikit::View(0), IDialog_imp(templateId)
{
    SetNode(pageNode);
    SetPlacement([](uikit::Size) {});
    SetMessageHandler(WM_SPLITTER_MOVED, [this](uintptr_t node, intptr_t distance) {
        return OnSplitterMoved(reinterpret_cast<const CUIControl*>(node), static_cast<int>(distance));
    });
    RouteInputOf(*this);
}

CTabWnd::~CTabWnd()
{
    for (auto& h : m_holders) DestroyPageControls(*h);
}

bool CTabWnd::Create(const CRect& rect, CWnd* parent)
{
    m_createRect = rect;
    uikit::View::Create(parent);
    uikit::View::MoveWindow(rect, true);
    m_holders.clear();
    auto holder = std::make_unique<ControlHolder>();
    holder->pageNode = GetNode();
    holder->templateId = LayoutId();
    m_holders.push_back(std::move(holder));
    if (BuildRecord* r = FindBuildRecord(LayoutId()))
        BuildPageControls(*m_holders.front(), GetClientRect(), this, r->controlFactory, r->eventFactory,
                          r->settingFactory);
    return true;
}

int CTabWnd::ShowWindow(bool show)
{
    uikit::View::ShowWindow(show);
    return 1;
}

CRect CTabWnd::GetClientRect() const { return CRect{0, 0, m_rect.Width(), m_rect.Height()}; }

std::vector<ControlHolder*> CTabWnd::Holders()
{
    std::vector<ControlHolder*> out;
    for (auto& h : m_holders) out.push_back(h.get());
    return out;
}

void CTabWnd::PressEscape()
{
    uikit::Window* tab = GetParent();
    uikit::Window* host = tab ? tab->GetParent() : nullptr;
    while (host && !dynamic_cast<uikit::Dialog*>(host)) host = host->GetParent();
    if (auto* dialog = dynamic_cast<uikit::Dialog*>(host)) dialog->Close();
}

// ---- factories ----

IDialog* CFrameDialogFactory::CreateFrameDialog(CWnd* parent, unsigned templateId)
{
    const unsigned bits = RootStyleBits(templateId);
    IDialog* frame = CreateFrame(bits, parent, templateId);
    if (!frame) return nullptr;
    CAutoUIBase* root = RootOfRecord(templateId);
    if (auto* imp = dynamic_cast<IDialog_imp*>(frame)) imp->SetNode(root);
    if (bits & DT_Modeless)
        frame->Create(
            CRect{0, 0, root ? DecimalValue(root->GetWidth()) : 0, root ? DecimalValue(root->GetHeight()) : 0}, parent);
    return frame;
}

IDialog* CFrameDialogFactory::CreateFrame(unsigned bits, CWnd* parent, unsigned templateId)
{
    if (bits & DT_TipMsgFrame) return new CTipMsgFrame(parent, templateId);
    return new CDialogFrame(FrameKindOfStyle(bits), parent, templateId);
}

IDialog* CChildDialogFactory::CreateChildDialog(CAutoUIBase* node, const CRect& rect, CWnd* parent, unsigned templateId)
{
    auto* page = new CChildDialog(node, templateId, parent);
    page->SetNode(node);
    page->Create(rect, parent);
    return page;
}

// ---- build machinery ----

void BuildPages(PageList& pages, const CRect& client, CWnd* frame)
{
    SetScale(pages.templateId, ComputeFitScale(client, client));
    CAutoUIBase* root = Root(pages.templateId);
    if (!root) return;
    auto layout = RunAreaLayout(root, FindScale(root), client);
    CChildDialogFactory factory;
    for (const auto& [node, rect] : layout->pages)
        if (IDialog* page = factory.CreateChildDialog(node, rect, frame, pages.templateId)) {
            page->ShowWindow(true);
            pages.pages.emplace_back(node, page);
        }
}

IControlBase* CreateControlFromNode(CUIControl* node, IControlFactory* factory, const CRect& rect, CWnd* parent,
                                    unsigned id)
{
    CCtrlTypeHelper helper;
    const CString type = node->GetType();
    IControlBase* control = helper.GetCreateFun(type)(factory, node->GetIdentity());
    if (auto* imp = dynamic_cast<IControlBase_imp*>(control)) {
        imp->SetControlData(node);
        unsigned style = ParseStyleWords(node->GetStyle()) | (node->IsGroupStart() ? WS_GROUP : 0u);
        style |= helper.GetStyleFun(type)(factory, node->GetIdentity());
        imp->DoCreateControl(node->GetCaption(), style, rect, parent, id);
        imp->InitCtrl();
    }
    return control;
}

int BuildPageControls(ControlHolder& holder, const CRect& client, CWnd* page, IControlFactory* factory,
                      IControlEventFactory* events, IControlSettingFactory* settings)
{
    auto layout = RunPageLayout(holder.pageNode, ScaleOf(holder.templateId), client);
    for (const auto& [node, rect] : layout->controls) {
        const unsigned id = holder.nextId++;
        IControlBase* control = CreateControlFromNode(node, factory, rect, page, id);
        if (!control) continue;
        holder.controls.emplace_back(node, control);
        RegisterControl(holder.templateId, node, control);
        if (uikit::Window* shown = GUI::ShownWindow(control)) {
            auto hook = std::make_unique<ControlKeyHook>(holder.templateId, InsideKitDialog(page));
            hook->Hook(shown);
            holder.keyHooks.push_back(std::move(hook));
        }
        if (auto* widget = dynamic_cast<GUI::CNotifyWidget*>(control))
            if (GUI::INotifyWidgetEvent* listener = events->CreateEventListener(control))
                widget->SetMsgListener(listener);
        settings->SetControl(control);
        if (auto* imp = dynamic_cast<IControlBase_imp*>(control)) imp->On_Control_BuildOK(layout->containers);
    }
    return 1;
}

void RelayoutPages(PageList& pages, const CRect& rect, int hint)
{
    CAutoUIBase* root = Root(pages.templateId);
    if (!root) return;
    auto layout = RunAreaLayout(root, FindScale(root), rect);
    for (const auto& [node, pageRect] : layout->pages)
        for (auto& [pageNode, page] : pages.pages)
            if (pageNode == node) {
                page->MoveWindow(pageRect);
                if (auto* imp = dynamic_cast<IDialog_imp*>(page)) imp->UpdateLayout(hint);
            }
}

std::vector<IDialog*> GetPageDialogs(const PageList& pages)
{
    std::vector<IDialog*> out;
    for (const auto& p : pages.pages) out.push_back(p.second);
    return out;
}

void DestroyPageControls(ControlHolder& holder)
{
    holder.keyHooks.clear();
    for (auto& [node, control] : holder.controls) {
        UnregisterControl(holder.templateId, control);
        delete control;
    }
    holder.controls.clear();
}

void DestroyPageList(PageList& pages)
{
    for (auto& p : pages.pages) delete p.second;
    pages.pages.clear();
    RemoveScale(pages.templateId);
}

std::pair<CAutoUIBase*, CAutoUIBase*> FindNeighbours(CAutoUIBase* container, CAutoUIBase* child)
{
    std::vector<CAutoUIBase*> items = container ? container->Items() : std::vector<CAutoUIBase*>();
    auto it = std::find(items.begin(), items.end(), child);
    if (it == items.end()) return {items.empty() ? nullptr : items.back(), nullptr};
    CAutoUIBase* before = it == items.begin() ? nullptr : *(it - 1);
    CAutoUIBase* after = it + 1 == items.end() ? nullptr : *(it + 1);
    return {before, after};
}

void RemoveListener(unsigned templateId)
{
    for (const auto& [node, control] : ControlsOf(templateId))
        if (auto* widget = dynamic_cast<GUI::CNotifyWidget*>(control)) widget->SetMsgListener(nullptr);
}

}  // namespace AutoUI

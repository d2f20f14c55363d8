#include "uikit/Window.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include <glib-unix.h>
#include <wx/dialog.h>
#include <wx/iconbndl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "FirstShow.h"
#include "LayoutWx.h"
#include "PictureWx.h"
#include "UiState.h"
#include "WindowHooks.h"
#include "os/MessageBus.h"
#include "uikit/UiThread.h"
#include "uikit/WindowInput.h"

namespace uikit {

struct Window::Timer {
    unsigned interval = 0;
    std::function<void()> onTick;
    std::unique_ptr<wxTimer> wx;  // ticks on screen
};

Window::Window(int id) : m_id(id), m_self(std::make_shared<Window*>(this)) {}

namespace {
Window* g_focus = nullptr;  // touched on the UI thread only

// The kit window of each peer (UI thread only; leaked, as the kit's registries).
std::unordered_map<const wxWindow*, std::weak_ptr<Window*>>& Peers()
{
    static auto* peers = new std::unordered_map<const wxWindow*, std::weak_ptr<Window*>>;
    return *peers;
}
}  // namespace

Window* Window::FromPeer(const wxWindow* peer)
{
    const auto found = Peers().find(peer);
    if (found == Peers().end()) return nullptr;
    const auto alive = found->second.lock();
    return alive && *alive && (*alive)->m_peer == peer ? *alive : nullptr;
}

void Window::SetFocus()
{
    g_focus = this;
    if (m_peer) m_peer->SetFocus();
}

Window* Window::GetFocus() { return g_focus; }

Window::~Window()
{
    m_bus.reset();  // first: a message being handled on the bus thread finishes before the window goes
    if (g_focus == this) g_focus = nullptr;
    hooks::WindowGone(this);
    *m_self = nullptr;
    for (auto& t : m_timers) {
        if (t.second->wx) t.second->wx->Stop();
    }
    m_timers.clear();
    for (Window* child : m_children) child->m_parent = nullptr;
    if (m_parent) {
        m_parent->OnChildDestroyed(this);
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    if (m_peer) {
        wxWindow* peer = m_peer;
        DetachPeer();
        peer->Destroy();
    }
}

void Window::Create(Window* parent)
{
    if (m_parent == parent) return;
    if (m_parent) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    m_parent = parent;
    if (parent) {
        parent->m_children.push_back(this);
        if (parent->m_peer && !m_peer) Realize(parent->m_peer);
    }
}

void Window::BringToTop()
{
    if (!m_parent) return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    siblings.push_back(this);
    if (m_peer) m_peer->Raise();
}

void Window::SetWindowText(const CString& text)
{
    m_text = text;
    if (m_bus) m_bus->SetTitle(text);
    // A window's own title bar shows its text (a control's kind shows it in its SyncPeer).
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(m_peer)) top->SetTitle(ToWx(text));
    if (m_peer) SyncPeer();
    // A control of a line takes the room its new text needs: the line is laid out again, and the dialog
    // grows when its contents now need more than it has.
    if (m_peer && !m_peer->IsTopLevel() && m_parent && m_parent->m_line && m_parent->m_peer &&
        m_parent->m_peer->GetSizer()) {
        m_peer->InvalidateBestSize();
        m_parent->m_peer->Layout();
        wxWindow* top = wxGetTopLevelParent(m_peer);
        if (top && top->GetSizer()) {
            const wxSize need = top->GetSizer()->GetMinSize();
            const wxSize has = top->GetClientSize();
            if (need.x > has.x || need.y > has.y) ContentsGrewPast(m_peer);
        }
    }
}

void Window::EnableWindow(bool enable)
{
    m_enabled = enable;
    if (m_peer) m_peer->Enable(enable);
}

void Window::SetAlpha(int alpha)
{
    m_alpha = alpha < 0 ? 0 : alpha > 255 ? 255 : alpha;
    if (m_peer && m_peer->IsTopLevel() && m_peer->CanSetTransparent())
        m_peer->SetTransparent(static_cast<wxByte>(m_alpha));
}

void Window::ShowWindow(bool show)
{
    m_visible = show;
    m_noActivate = false;
    if (m_bus) m_bus->SetVisible(show);
    if (m_peer) {
        // A modal dialog hidden on screen keeps its modal run, as a hidden modal window of the design
        // does (a program that is one dialog goes into the tray); wx's dialog would end the run.
        auto* dialog = dynamic_cast<wxDialog*>(m_peer);
        if (!show && dialog && dialog->IsModal()) {
            dialog->wxTopLevelWindow::Show(false);
        } else {
            if (show) ReadyForFirstShow(m_peer);  // a top-level window's first showing
            m_peer->Show(show);
        }
        if (m_peer->GetParent()) m_peer->GetParent()->Layout();
    }
}

void Window::ShowWithoutActivating()
{
    m_visible = true;
    m_noActivate = true;
    if (m_bus) m_bus->SetVisible(true);
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(m_peer)) {
        ReadyForFirstShow(top);
        top->ShowWithoutActivating();
    } else if (m_peer) m_peer->Show();
}

void Window::ShowAndActivate()
{
    ShowWindow(true);
    m_iconic = false;
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(m_peer)) {
        if (top->IsIconized()) top->Iconize(false);
        top->Raise();
    }
}

void Window::Minimize()
{
    if (m_minimizeHook && m_minimizeHook()) {
        m_iconic = false;
        return;
    }
    m_iconic = true;
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(m_peer)) {
        m_iconifying = true;
        top->Iconize(true);
        m_iconifying = false;
    }
}

Rect Window::GetWindowRect() const
{
    if (!m_peer) return m_rect;
    wxRect r = m_peer->GetScreenRect();
    return Rect{r.x, r.y, r.x + r.width, r.y + r.height};
}

Point Window::ScreenToClient(Point screen) const
{
    if (!m_peer) return Point{screen.x - m_rect.left, screen.y - m_rect.top};
    const wxPoint client = m_peer->ScreenToClient(wxPoint(screen.x, screen.y));
    return Point{client.x, client.y};
}

void Window::MoveWindow(const Rect& rect, bool repaint)
{
    m_rect = rect;
    m_placed = true;
    if (!m_peer) return;
    // A fixed dialog holds its size (least and most the same): the hold moves to the size code gives.
    if (m_peer->IsTopLevel() && m_peer->GetMaxSize() != wxDefaultSize && m_peer->GetMaxSize() == m_peer->GetMinSize()) {
        const wxSize held(PeerSide(rect.Width()), PeerSide(rect.Height()));
        m_peer->SetSizeHints(held, held);
    }
    m_peer->SetSize(rect.left, rect.top, PeerSide(rect.Width()), PeerSide(rect.Height()), wxSIZE_ALLOW_MINUS_ONE);
    if (repaint) m_peer->Refresh();
}

void Window::UpdateWindow()
{
    if (m_peer) m_peer->Update();
}

void Window::RedrawWindow()
{
    if (!m_peer) return;
    m_peer->Refresh();
    m_peer->Update();
}

void Window::SetColours(Colour text, Colour background)
{
    m_textColour = text;
    m_backColour = background;
    m_coloured = true;
    if (m_peer) ApplyLook();
}

void Window::SetIcon(const Picture& icon, bool big)
{
    (big ? m_bigIcon : m_smallIcon) = icon;
    if (m_peer) ApplyIcons();
}

void Window::ApplyIcons()
{
    auto* top = dynamic_cast<wxTopLevelWindow*>(m_peer);
    if (!top || (m_bigIcon.IsEmpty() && m_smallIcon.IsEmpty())) return;
    wxIconBundle icons;
    for (const Picture* picture : {&m_smallIcon, &m_bigIcon}) {
        if (picture->IsEmpty()) continue;
        wxIcon icon;
        icon.CopyFromBitmap(ToWxBitmap(*picture));
        icons.AddIcon(icon);
    }
    top->SetIcons(icons);
}

void Window::ApplyLook()
{
    ApplyIcons();
    if (m_placed)
        m_peer->SetSize(m_rect.left, m_rect.top, PeerSide(m_rect.Width()), PeerSide(m_rect.Height()),
                        wxSIZE_ALLOW_MINUS_ONE);
    if (m_coloured) {
        // CLR_DEFAULT keeps the toolkit's own colour (it is no RGB value: it read as black).
        m_peer->SetForegroundColour(m_textColour == CLR_DEFAULT ? wxNullColour : ToWx(m_textColour));
        m_peer->SetBackgroundColour(m_backColour == CLR_DEFAULT ? wxNullColour : ToWx(m_backColour));
        m_peer->Refresh();
    }
    ApplyFont();
}

Window* Window::GetDlgItem(int id) const
{
    for (Window* child : m_children) {
        if (child->m_id == id) return child;
    }
    for (Window* child : m_children) {
        if (Window* found = child->GetDlgItem(id)) return found;
    }
    return nullptr;
}

void Window::SetMessageHandler(unsigned message, MessageHandler handler)
{
    m_messageHandlers[message] = std::move(handler);
}

intptr_t Window::SendMessage(unsigned message, uintptr_t wParam, intptr_t lParam)
{
    if (hooks::HasHooks(this)) return hooks::Dispatch(this, message, wParam, lParam, nullptr);
    auto it = m_messageHandlers.find(message);
    if (it == m_messageHandlers.end() || !it->second) return 0;
    return it->second(wParam, lParam);
}

void Window::PostMessage(unsigned message, uintptr_t wParam, intptr_t lParam)
{
    std::weak_ptr<Window*> self = m_self;
    PostToUiThread([self, message, wParam, lParam] {
        auto alive = self.lock();
        if (alive && *alive) (*alive)->SendMessage(message, wParam, lParam);
    });
}

namespace {

std::atomic<bool> g_busWatched{false};  // the UI thread's main loop watches the bus hand-over itself
os::bus::Server* g_uiBusServer = nullptr;

gboolean OnBusMessagesWaiting(gint, GIOCondition, gpointer)
{
    RunPendingBusMessages();
    return G_SOURCE_CONTINUE;
}

// With a UI, bus messages are read on a thread of their own and handled on the UI thread, which
// also handles them while it waits for a reply of its own. Made on the UI thread, never destroyed.
// The main loop watches the hand-over's descriptor, so a message is served at the loop's next turn
// instead of through a posted task and the idle round every window then goes through; nested loops
// (a box a handler opens) serve it too. With the watch, a connection once answered is read on the
// UI thread itself (the reading thread only accepts and reads first requests). Without the watch,
// each hand-over posts a task.
os::bus::Server* UiBusServer()
{
    if (!HasUi()) return nullptr;
    static os::bus::Server* server = [] {
        os::bus::Server* made = os::bus::Server::Posted([] {
                                    if (!g_busWatched) PostToUiThread([] { RunPendingBusMessages(); });
                                }).release();
        GSource* source = g_unix_fd_source_new(made->PendingFd(), G_IO_IN);
        g_source_set_callback(source,
                              reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(&OnBusMessagesWaiting)),
                              nullptr, nullptr);
        g_source_set_can_recurse(source, TRUE);
        g_busWatched = g_source_attach(source, nullptr) != 0;
        g_source_unref(source);
        // The loop watches the descriptor, so a sender's further messages are read on this thread.
        if (g_busWatched) made->SetOwnerReads();
        g_uiBusServer = made;
        return made;
    }();
    return server;
}

}  // namespace

int RunPendingBusMessages() { return g_uiBusServer ? g_uiBusServer->RunPending() : 0; }

bool Window::JoinMessageBus()
{
    if (m_bus) return m_bus->IsRegistered();
    std::weak_ptr<Window*> self = m_self;
    auto handler = [self](const os::COPYDATASTRUCT& data) -> std::intptr_t {
        std::intptr_t reply = 0;
        RunOnUiThread([&] {
            auto alive = self.lock();
            if (alive && *alive)
                reply = (*alive)->SendMessage(os::WM_COPYDATA, 0, reinterpret_cast<std::intptr_t>(&data));
        });
        return reply;
    };
    m_bus = std::make_unique<os::bus::BusWindow>(m_text, std::move(handler), UiBusServer(), m_visible);
    m_bus->SetActivateHandler([self] {
        RunOnUiThread([&] {
            auto alive = self.lock();
            if (alive && *alive) (*alive)->ShowAndActivate();
        });
    });
    return m_bus->IsRegistered();
}

void Window::LeaveMessageBus() { m_bus.reset(); }

void Window::SetCommandHandler(int firstId, int lastId, std::function<void(int)> handler)
{
    m_commandHandlers.push_back(CommandRange{firstId, lastId, std::move(handler)});
}

bool Window::OnCommand(int id)
{
    // The latest handler for a range wins, as a later message-map entry would.
    for (auto it = m_commandHandlers.rbegin(); it != m_commandHandlers.rend(); ++it) {
        if (id >= it->first && id <= it->last && it->handler) {
            it->handler(id);
            return true;
        }
    }
    return m_parent ? m_parent->OnCommand(id) : false;
}

void Window::SetTimer(unsigned id, unsigned elapseMs, std::function<void()> onTick)
{
    auto& slot = m_timers[id];
    if (slot && slot->wx) slot->wx->Stop();
    slot = std::make_unique<Timer>();
    slot->interval = elapseMs;
    slot->onTick = std::move(onTick);
    if (HasUi()) {
        slot->wx = std::make_unique<wxTimer>();
        std::weak_ptr<Window*> self = m_self;
        slot->wx->Bind(wxEVT_TIMER, [self, id](wxTimerEvent&) {
            auto alive = self.lock();
            if (alive && *alive) (*alive)->FireTimer(id);
        });
        slot->wx->Start(static_cast<int>(elapseMs));
    }
}

void Window::KillTimer(unsigned id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return;
    if (it->second->wx) it->second->wx->Stop();
    m_timers.erase(it);
}

bool Window::HasTimer(unsigned id) const { return m_timers.count(id) != 0; }

unsigned Window::GetTimerInterval(unsigned id) const
{
    auto it = m_timers.find(id);
    return it == m_timers.end() ? 0 : it->second->interval;
}

void Window::FireTimer(unsigned id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return;
    auto onTick = it->second->onTick;  // the tick may kill or reset the timer
    if (onTick) onTick();
}

wxWindow* Window::BuildPeer(wxWindow*) { return nullptr; }

void Window::SyncPeer() {}

void Window::Realize(wxWindow* parentPeer)
{
    if (!m_peer) {
        wxWindow* peer = BuildPeer(parentPeer);
        if (peer) {
            AttachPeer(peer);
            ApplyLook();
            peer->Enable(m_enabled);
            if (!m_visible) peer->Hide();
            // The focus given before the window existed (a dialog's initialisation) reaches the screen.
            if (g_focus == this) peer->SetFocus();
        }
    }
    wxWindow* under = m_peer ? m_peer : parentPeer;
    for (Window* child : std::vector<Window*>(m_children)) {
        if (!child->m_peer) child->Realize(under);
    }
    // After the children, so a window that shows its children (tabs, panes) finds their peers.
    if (m_peer) SyncPeer();
    if (m_peer && !m_peer->IsTopLevel()) ApplyLayout();
}

void Window::SetLayout(Line line)
{
    m_line = std::make_shared<const Line>(std::move(line));
    if (m_peer) OnLayoutSet();
}

void Window::LayOutAgain()
{
    if (m_peer && m_peer->GetSizer()) m_peer->Layout();
}

void Window::OnLayoutSet()
{
    if (!m_peer->IsTopLevel()) ApplyLayout();
}

void Window::ApplyLayout()
{
    if (!m_line || !m_peer) return;
    // Laid out at its next size (a page made now has none yet).
    m_peer->SetSizer(BuildWindowSizer(*m_line));  // the one it had goes
}

void Window::AttachPeer(wxWindow* peer)
{
    m_peer = peer;
    std::weak_ptr<Window*> self = m_self;
    Peers()[peer] = self;
    peer->Bind(wxEVT_DESTROY, [self, peer](wxWindowDestroyEvent& e) {
        e.Skip();
        if (e.GetEventObject() != peer) return;
        Peers().erase(peer);
        auto alive = self.lock();
        if (alive && *alive && (*alive)->m_peer == peer) (*alive)->m_peer = nullptr;
    });
    // The user's focus on screen counts as the window taking it (GetFocus answers it).
    peer->Bind(wxEVT_SET_FOCUS, [self, peer](wxFocusEvent& e) {
        e.Skip();
        auto alive = self.lock();
        if (alive && *alive && (*alive)->m_peer == peer) g_focus = *alive;
    });
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(peer)) {
        // The title bar's minimise: the same road as Minimize (the window manager has iconified the
        // window already; a hook that hides it takes it out of that state).
        top->Bind(wxEVT_ICONIZE, [self, top](wxIconizeEvent& e) {
            e.Skip();
            auto alive = self.lock();
            if (!alive || !*alive || (*alive)->m_peer != top) return;
            Window* w = *alive;
            if (!e.IsIconized()) {
                w->m_iconic = false;
                return;
            }
            if (w->m_iconifying || w->m_iconic) return;
            if (w->m_minimizeHook && w->m_minimizeHook()) {
                w->m_iconic = false;
                return;
            }
            w->m_iconic = true;
        });
    }
    hooks::PeerAttached(this, peer);
}

void Window::DetachPeer()
{
    if (m_peer) Peers().erase(m_peer);
    m_peer = nullptr;
}

}  // namespace uikit

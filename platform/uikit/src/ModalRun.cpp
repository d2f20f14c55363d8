
#include <glib-object.h>

#include <iterator>
#include <vector>

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "ToolkitCall.h"
#include "UiState.h"
#include "uikit/Prompter.h"

namespace uikit {

namespace {

// The windows of the modal runs under way, the innermost last.
std::vector<wxWeakRef<wxWindow>>& ModalRuns()
{
    static auto* runs = new std::vector<wxWeakRef<wxWindow>>;
    return *runs;
}

// A window that can own what opens now: on screen, not on its way out, and no notice beside the modal runs. A top-level window closed
// last stays shown until the next idle time deletes it, and a window made over it would go with it
// (a modal dialog destroyed inside its own run).
bool CanOwn(wxWindow* window)
{
    wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
    return top && window->IsShownOnScreen() && !window->IsBeingDeleted() &&
           !(wxTheApp && wxTheApp->IsScheduledForDestruction(top)) && !dynamic_cast<BesideModalRunsDialog*>(top);
}

}  // namespace

// The window manager keeps a window transient for another above it. wx says so to the toolkit only for
// dialogs and for frames that float on their parent, so a modal frame (or a window made before its owner
// was known) is told to the toolkit here (found at run time: the kit links the toolkit only through wx).
void StandAbove(wxWindow* modal, wxWindow* owner)
{
    using SetTransientFor = void (*)(void*, void*);
    static auto setTransientFor = ToolkitCall<SetTransientFor>("gtk_window_set_transient_for");
    if (!setTransientFor || owner == modal || !modal->GetHandle() || !owner->GetHandle()) return;
    setTransientFor(modal->GetHandle(), owner->GetHandle());
}

void TakeInputBesideModalRuns(wxWindow* top)
{
    using NewGroup = void* (*)();
    using AddWindow = void (*)(void*, void*);
    static auto newGroup = ToolkitCall<NewGroup>("gtk_window_group_new");
    static auto addWindow = ToolkitCall<AddWindow>("gtk_window_group_add_window");
    if (!newGroup || !addWindow || !top->GetHandle()) return;
    void* group = newGroup();
    addWindow(group, top->GetHandle());
    g_object_unref(group);  // the window keeps its group
}

CString ModalRunTitle()
{
    for (auto run = ModalRuns().rbegin(); run != ModalRuns().rend(); ++run) {
        wxWindow* window = run->get();
        if (!CanOwn(window)) continue;
        const auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
        return top ? FromWx(top->GetTitle()) : CString();
    }
    return CString();
}

void MarkAsToolbarKind(wxWindow* top)
{
    using SetTypeHint = void (*)(void*, int);
    static auto setTypeHint = ToolkitCall<SetTypeHint>("gtk_window_set_type_hint");
    constexpr int kToolbarKind = 3;  // GDK_WINDOW_TYPE_HINT_TOOLBAR
    if (setTypeHint && top && top->GetHandle()) setTypeHint(top->GetHandle(), kToolbarKind);
}

wxWindow* WorkingWindow()
{
    // The top-level window the window manager made active; the focus (wx's active window) may still
    // be in another, when the active one has no child that takes the focus (a report of drawn panes
    // opened by a click in its owner).
    for (wxWindow* top : wxTopLevelWindows) {
        auto* window = dynamic_cast<wxTopLevelWindow*>(top);
        if (window && window->IsActive() && CanOwn(window)) return window;
    }
    // None is active for a moment after a popup menu closed, before the focus came back: the window of
    // the innermost modal run, the only one that takes input then.
    for (auto run = ModalRuns().rbegin(); run != ModalRuns().rend(); ++run) {
        wxWindow* window = run->get();
        if (CanOwn(window)) return wxGetTopLevelParent(window);
    }
    wxWindow* owner = wxGetActiveWindow();
    if (!CanOwn(owner)) owner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return CanOwn(owner) ? owner : nullptr;
}

// Brings the modal window back over its owner each time the owner is activated: a window manager may
// raise the owner above its transient when the focus falls back to it (a window of the run closed) or
// when it places the owner after the modal window came up.
struct ModalRunOver::Watch : wxEvtHandler {
    wxWeakRef<wxWindow> owner;
    wxWeakRef<wxWindow> modal;

    void OnActivate(wxActivateEvent& e)
    {
        e.Skip();
        if (!e.GetActive()) return;
        // After the activation is through: the manager stacks the owner as it activates it.
        CallAfter([this] {
            if (modal && owner && modal->IsShown() && !modal->IsBeingDeleted()) modal->Raise();
        });
    }
};

ModalRunOver::ModalRunOver(wxWindow* owner, wxWindow* modal) : m_modal(modal)
{
    if (modal) ModalRuns().emplace_back(modal);
    wxWindow* top = owner ? wxGetTopLevelParent(owner) : nullptr;
    if (!top || !modal || top == modal) return;
    StandAbove(modal, top);
    m_watch = std::make_unique<Watch>();
    m_watch->owner = top;
    m_watch->modal = modal;
    top->Bind(wxEVT_ACTIVATE, &Watch::OnActivate, m_watch.get());
}

ModalRunOver::~ModalRunOver()
{
    auto& runs = ModalRuns();
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        if (run->get() == m_modal || !run->get()) {
            runs.erase(std::next(run).base());
            break;
        }
    }
    if (m_watch && m_watch->owner) m_watch->owner->Unbind(wxEVT_ACTIVATE, &Watch::OnActivate, m_watch.get());
}

}  // namespace uikit

#include "uikit/Dialog.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include "FirstShow.h"
#include "GridWx.h"
#include "LayoutWx.h"
#include "PictureWx.h"
#include "UiState.h"
#include "WindowHooks.h"
#include "uikit/Application.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

namespace uikit {

bool SwallowEnterAndEscape(unsigned vk) { return vk == VK_RETURN || vk == VK_ESCAPE; }

namespace {

// The idle times after a dialog shows in which its contents may still grow past it.
constexpr int kRefitIdles = 20;

// A button takes Enter as its own press; a multi-line field or one that handles Enter, as text.
bool TakesEnterItself(wxWindow* focus)
{
    if (dynamic_cast<wxButton*>(focus)) return true;
    auto* text = dynamic_cast<wxTextCtrl*>(focus);
    return text && (text->IsMultiLine() || text->HasFlag(wxTE_PROCESS_ENTER));
}

// Centred on the owner (or the program's main window) while it is shown, else on the screen; kept
// on the screen.
void PlaceCentred(wxDialog& d, bool onScreen)
{
    wxWindow* over = onScreen ? nullptr : d.GetParent();
    if (!over && !onScreen && wxTheApp) over = wxTheApp->GetTopWindow();
    if (over == &d || (over && !over->IsShownOnScreen())) over = nullptr;
    const wxRect display = wxGetClientDisplayRect();
    const wxRect area = over ? over->GetScreenRect() : display;
    const wxSize size = d.GetSize();
    int x = area.x + (area.width - size.x) / 2;
    int y = area.y + (area.height - size.y) / 2;
    x = std::max(display.x, std::min(x, display.GetRight() - size.x));
    y = std::max(display.y, std::min(y, display.GetBottom() - size.y));
    d.Move(x, y);
}

// In the bottom-right corner of the work area, the frame included.
void PlaceInCorner(wxDialog& d)
{
    const wxRect area = wxGetClientDisplayRect();
    const wxSize size = d.GetSize();
    d.Move(std::max(area.x, area.GetRight() + 1 - size.x), std::max(area.y, area.GetBottom() + 1 - size.y));
}

// The dialog's inside at `inside`. Sized by its inside, wx shows a window at once, before the window
// manager has told its title bar and borders: the first captioned dialog of a process (ownerless, and wx
// knows no frame yet) was mapped placed for its size without them (13 px lower than centred under
// openbox's title bar) and moved once framed. Sized as a whole, it is shown once they are known, placed
// for its framed size. An owned dialog, or one shown once wx knows the frame, is sized by its inside and
// shown at once: an owned dialog whose showing waited was mapped after a box it opened meanwhile, over the
// box (the box's Enter went to the dialog). A caption-less one is sized by its inside: wx would take a
// title bar's frame for it until told (a sign-in box shown a title bar's height shorter, in the screen's
// corner), and the window manager's edge round it is a pixel.
void SetInsideSize(wxDialog& d, wxSize inside)
{
    if (d.HasFlag(wxCAPTION) && !d.GetParent() && !d.IsShown() && d.GetSize() == d.GetClientSize()) d.SetSize(inside);
    else d.SetClientSize(inside);
}

// A move or a new size the user makes: the window manager moves and sizes a frame for the user while a
// pointer button holds it (its title bar, an edge); its late answers and frames come with no button held.
bool ByTheUsersPointer()
{
    const wxMouseState mouse = wxGetMouseState();
    return mouse.LeftIsDown() || mouse.MiddleIsDown() || mouse.RightIsDown();
}

// The toolkit deletes a dialog's window when idle, after the dialog: until then the window is still
// painted, sized (the window manager framing it), keyed and closed, and reaches nothing.
bool IsGone(const std::weak_ptr<Window*>& alive)
{
    const auto self = alive.lock();
    return !self || !*self;
}

}  // namespace

bool Dialog::PressKey(unsigned vk)
{
    if (vk != VK_RETURN && vk != VK_ESCAPE) return false;
    if (m_keyFilter && m_keyFilter(vk)) return true;
    OnCommand(vk == VK_RETURN ? IDOK : IDCANCEL);
    return false;
}

Dialog::Dialog(int templateId, const CString& title) : Window(templateId), m_templateId(templateId) { m_text = title; }

Dialog::~Dialog() = default;

Size Dialog::GetInsideSize() const
{
    if (!GetPeer()) return m_size;
    const wxSize inside = GetPeer()->GetClientSize();
    return Size{inside.x, inside.y};
}

void Dialog::SetBackgroundPicture(const Picture& picture)
{
    m_background = picture;
    if (GetPeer()) GetPeer()->Refresh();
}

void Dialog::Place(std::unique_ptr<Window> control, int row, int proportion)
{
    control->Create(this);
    m_layout.push_back(Slot{control.get(), row, proportion});
    m_owned.push_back(std::move(control));
}

int Dialog::DoModal()
{
    int code = IDCANCEL;
    RunOnUiThread([&] { code = GetPrompter().RunModal(*this); });
    return code;
}

void Dialog::ShowModeless(Window* owner)
{
    BeginRun();
    if (!HasUi()) return;
    wxWindow* parent = owner ? owner->GetPeer() : nullptr;
    if (!GetPeer()) Realize(parent);
    FirstLayout();
    if (GetPeer()) {
        ReadyForFirstShow(GetPeer());
        GetPeer()->Show();
    }
}

void Dialog::CreateModeless(Window* owner)
{
    ShowWindow(false);
    BeginRun();
    if (HasUi() && !GetPeer()) Realize(owner ? owner->GetPeer() : nullptr);
}

bool Dialog::PutOnScreen()
{
    if (!HasUi()) return false;
    if (!GetPeer()) Realize(nullptr);
    FirstLayout();
    wxWindow* peer = GetPeer();
    if (!peer) return false;
    ReadyForFirstShow(peer);
    peer->Show();
    peer->Raise();
    // A peer made just now (a scripted run shows the dialog first here) is sized and placed by its
    // first layout, a queued task that gives it its sizer; until then it stands at the screen's corner
    // at its template size. Once it stands where it will be, the shot waits for a paint there (a
    // top-level window counts as shown on screen as soon as it is shown, before anything is drawn).
    auto pumpUntil = [](auto done) {
        for (int i = 0; i < 300 && !done(); ++i) {
            PumpEvents();
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    pumpUntil([this, peer] { return GetPeer() != peer || peer->GetSizer(); });
    if (GetPeer() != peer) return false;
    // A window shown again after it was minimised is on screen once the window manager has restored it,
    // which it says in its own time; a paint before that draws nothing the screen shows.
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(peer); top && !IsIconic())
        pumpUntil([this, peer, top] { return GetPeer() != peer || !top->IsIconized(); });
    if (GetPeer() != peer) return false;
    WaitUntilPlaced(*this);
    if (GetPeer() != peer) return false;
    {
        PaintCounter paints(*this);
        peer->Refresh();
        pumpUntil([&] { return GetPeer() != peer || paints.Count() > 0; });
    }
    if (GetPeer() != peer) return false;
    peer->Update();
    return true;
}

bool Dialog::SaveScreenshot(const CString& pngPath)
{
    return PutOnScreen() && SaveScreenArea(GetWindowRect(), pngPath);
}

void Dialog::BeginRun()
{
    m_ended = false;
    m_endCode = 0;
    OnInitDialog();
}

void Dialog::EndDialog(int code)
{
    m_ended = true;
    m_endCode = code;
    if (auto* dlg = dynamic_cast<wxDialog*>(GetPeer())) {
        if (m_modalOnScreen && dlg->IsModal()) dlg->EndModal(code);
        else dlg->Hide();
    }
}

int Dialog::RunOnScreen()
{
    // Owned by the window the user works in, as the design's modal dialogs are: the window manager keeps it
    // above that window.
    if (!GetPeer()) Realize(WorkingWindow());
    FirstLayout();
    auto* dlg = dynamic_cast<wxDialog*>(GetPeer());
    if (!dlg) return IDCANCEL;
    if (m_ended) return m_endCode;  // ended while initialising
    m_modalOnScreen = true;
    const ModalRunOver over(dlg->GetParent() ? dlg->GetParent() : WorkingWindow(), dlg);
    ReadyForFirstShow(dlg);
    int code = dlg->ShowModal();
    m_modalOnScreen = false;
    return m_ended ? m_endCode : (code == wxID_OK ? IDOK : code == wxID_CANCEL ? IDCANCEL : code);
}

bool Dialog::OnCommand(int id)
{
    if (Window::OnCommand(id) && id != IDOK && id != IDCANCEL) return true;
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

wxWindow* Dialog::BuildPeer(wxWindow* parentPeer)
{
    m_framed = false;
    m_placedByUser = false;
    m_firstShowingEnded = false;
    m_placingSoon = false;
    // A popup draws its own frame: the window manager puts none around it (a border style would have it
    // draw its own edge inside the popup's).
    const long style = !m_caption ? (m_popupFrame ? wxBORDER_NONE : wxBORDER_STATIC)
                                  : wxDEFAULT_DIALOG_STYLE | (m_resizable ? wxRESIZE_BORDER : 0) |
                                        (m_minimizeBox ? wxMINIMIZE_BOX : 0) | (m_maximizeBox ? wxMAXIMIZE_BOX : 0);
    wxDialog* dlg =
        m_besideModalRuns
            ? new BesideModalRunsDialog(parentPeer, wxID_ANY, ToWx(m_text), wxDefaultPosition, wxDefaultSize, style)
            : new wxDialog(parentPeer, wxID_ANY, ToWx(m_text), wxDefaultPosition, wxDefaultSize, style);
    if (m_besideModalRuns) TakeInputBesideModalRuns(dlg);
    dlg->SetFont(KitFont());
    // A captioned dialog that asks for neither box gets neither from the window manager when it is owned
    // (its owner stands for it in the task bar) or is a notice in the work area's corner. An ownerless one
    // keeps the dialog kind and with it its task-bar entry: its functions and the fixed size say no
    // minimising and maximising, which openbox heeds for maximising only.
    if (m_caption && !m_minimizeBox && !m_maximizeBox && (parentPeer || m_inCorner)) MarkAsToolbarKind(dlg);
    // The design's size is the client area's: the window manager's frame comes on top of it.
    if (m_size.cx > 0 && m_size.cy > 0) SetInsideSize(*dlg, wxSize(m_size.cx, m_size.cy));
    // The background picture, stretched; the controls without a ground of their own stand on it.
    // Only a dialog given one before it is on screen paints its own ground.
    if (!m_background.IsEmpty()) {
        dlg->SetBackgroundStyle(wxBG_STYLE_PAINT);
        dlg->Bind(wxEVT_PAINT, [this, dlg, alive = hooks::AliveToken(*this)](wxPaintEvent&) {
            wxAutoBufferedPaintDC dc(dlg);
            const wxSize client = dlg->GetClientSize();
            if (IsGone(alive) || m_background.IsEmpty() || client.x <= 0 || client.y <= 0) return;
            dc.DrawBitmap(wxBitmap(ToWxImage(m_background).Scale(client.x, client.y, wxIMAGE_QUALITY_BILINEAR)), 0, 0);
        });
    }
    // Enter and Esc meet the filter before any control or the dialog's own handling sees them.
    dlg->Bind(wxEVT_CHAR_HOOK, [this, alive = hooks::AliveToken(*this)](wxKeyEvent& e) {
        if (IsGone(alive)) return;
        const int key = e.GetKeyCode();
        const bool enter = key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
        if (!enter && key != WXK_ESCAPE) {
            // A key that goes on comes here twice, before its key-down and before its character
            // (both of one press, so of one time stamp): the hook sees the press once.
            if (m_keyDownHook && e.GetTimestamp() != m_hookedKeyTime)
                if (const unsigned vk = hooks::VirtualKeyOf(e)) {
                    m_hookedKeyTime = e.GetTimestamp();
                    m_keyDownHook(vk);
                }
            e.Skip();
            return;
        }
        // A tree's or a list's label editor takes both keys itself (they end or cancel the edit).
        if (wxWindow* focus = wxWindow::FindFocus(); focus && focus->GetParent() &&
                                                     (dynamic_cast<wxTreeCtrl*>(focus->GetParent()) ||
                                                      dynamic_cast<wxListCtrl*>(focus->GetParent()->GetParent()))) {
            e.Skip();
            return;
        }
        // So does a grid's in-place editor, first (Enter commits the cell, Esc drops the edit): the filter
        // hears the key after it, as the design's dialog's PreTranslateMessage comes after its grid's, and
        // no button is pressed. Asked first, a filter that swallows both (the data import's) left the typed
        // number in the open editor; one that takes Enter anywhere for OK (the dispatch adjustment's) finds
        // the cell committed.
        if (GridPeerAccess::EditingWithDialogKeys(wxWindow::FindFocus())) {
            e.Skip();
            // A key that goes on comes here before its key-down and before its character: heard once.
            if (!m_keyFilter || !GetPeer() || e.GetTimestamp() == m_hookedKeyTime) return;
            m_hookedKeyTime = e.GetTimestamp();
            GetPeer()->CallAfter([this, vk = enter ? VK_RETURN : VK_ESCAPE, alive] {
                if (!IsGone(alive) && m_keyFilter) m_keyFilter(vk);
            });
            return;
        }
        if (enter && TakesEnterItself(wxWindow::FindFocus())) {
            if (!(m_keyFilter && m_keyFilter(VK_RETURN))) e.Skip();
            return;
        }
        PressKey(enter ? VK_RETURN : VK_ESCAPE);
    });
    dlg->Bind(wxEVT_CLOSE_WINDOW, [this, alive = hooks::AliveToken(*this)](wxCloseEvent&) {
        if (!IsGone(alive)) OnClose();
    });
    // The user's own move (the frame dragged by its title bar) is kept: the kit does not place the
    // dialog again, nor fits it to contents grown later. After its first showing the kit places it no more,
    // but a dialog the program showed again still grows where it stands (Ferry's window, back from the tray).
    dlg->Bind(wxEVT_MOVE, [this, dlg, alive = hooks::AliveToken(*this)](wxMoveEvent& e) {
        e.Skip();
        if (IsGone(alive) || !dlg->IsShownOnScreen() || !KeepsKitPlace()) return;
        const wxPoint at = dlg->GetPosition();
        if (at != wxPoint(m_kitPlacedAt.x, m_kitPlacedAt.y) && ByTheUsersPointer()) m_placedByUser = true;
    });
    dlg->Bind(wxEVT_SHOW, [this, alive = hooks::AliveToken(*this)](wxShowEvent& e) {
        e.Skip();
        if (!IsGone(alive) && !e.IsShown()) m_firstShowingEnded = true;
    });
    if (m_popupFrame) {
        dlg->Bind(wxEVT_PAINT, [dlg](wxPaintEvent&) {
            wxPaintDC dc(dlg);
            const int pen = GetScreenMetrics().dragWidth;
            dc.SetPen(wxPen(ToWx(kPopupFrame), pen));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            const wxSize size = dlg->GetSize();
            dc.DrawRectangle(pen / 2, pen / 2, size.x - pen + 1, size.y - pen + 1);
        });
    }
    dlg->Bind(wxEVT_SIZE, [this, dlg, alive = hooks::AliveToken(*this)](wxSizeEvent& e) {
        e.Skip();
        if (IsGone(alive)) return;
        // The first dialog of the program is sized and placed before the toolkit knows how large the
        // window manager's frame is; once the frame is there, its inside is fitted and centred again.
        if (!m_framed && dlg->GetSizer() && dlg->HasFlag(wxCAPTION) && dlg->GetSize() != dlg->GetClientSize()) {
            m_framed = true;
            if (!m_placed && !m_maximized) {
                FitToContents();
                if (KeepsKitPlace()) PlaceByKit();
            }
        }
        // Code sized the fixed dialog anew (MoveWindow lets go of its held size first).
        if (dlg->GetSizer()) HoldFixedSize();
        // A dialog the kit placed, fixed or resizable, is placed again for each new size of its first
        // showing until the user moves or sizes it: openbox first tells a resizable frame's bottom edge,
        // then the fixed one's; a manager that answers late tells the size the dialog had before the kit
        // fitted it (the kit then fits it again), or a frame taller than the one it first told. Placed for
        // its earlier size, the update notice stood 14 px left of the centre, or 2 px above it.
        if (dlg->GetSizer() && KeepsKitPlace()) {
            const wxSize size = dlg->GetSize();
            if (size != wxSize(m_kitPlacedSize.cx, m_kitPlacedSize.cy)) {
                if (dlg->IsMaximized() || dlg->IsIconized() || (m_framed && ByTheUsersPointer())) m_placedByUser = true;
                else PlaceByKitSoon();
            }
        }
        const wxSize client = dlg->GetClientSize();
        SendMessage(WM_SIZE, 0, static_cast<intptr_t>((client.x & 0xFFFF) | ((client.y & 0xFFFF) << 16)));
    });
    // Children are made by Realize after this returns; lay them out once they exist (before the dialog is
    // shown, when it is shown through the kit).
    dlg->CallAfter([this, alive = hooks::AliveToken(*this)] {
        if (!IsGone(alive)) FirstLayout();
    });
    // The controls of the first dialog of a process grow once shown (the theme's padding comes with the
    // showing), after the dialog was fitted to them: in the first idle times after it shows, a dialog the
    // kit sized is fitted again to contents grown past it (修改密码 had its third row under its buttons).
    auto idles = std::make_shared<int>(0);
    // A frame told anew (taller) changes the dialog's size without a size event: while the kit keeps its
    // place, each idle time sees whether the dialog's size is still the one it was placed for.
    dlg->Bind(wxEVT_IDLE, [this, dlg, idles, alive = hooks::AliveToken(*this)](wxIdleEvent& e) {
        e.Skip();
        if (IsGone(alive) || !dlg->GetSizer() || !dlg->IsShownOnScreen()) return;
        if (KeepsKitPlace() && dlg->GetSize() != wxSize(m_kitPlacedSize.cx, m_kitPlacedSize.cy)) PlaceByKitSoon();
        if (*idles >= kRefitIdles) return;
        ++*idles;
        if (m_placed || m_maximized) return;
        ForgetBestSizes(*dlg);
        const wxSize contents = dlg->GetSizer()->GetMinSize();
        const wxSize client = dlg->GetClientSize();
        if (contents.x <= client.x && contents.y <= client.y) return;
        FitToContents();
        if (KeepsKitPlace()) PlaceByKit();
    });
    return dlg;
}

void Dialog::Maximize()
{
    m_maximized = true;
    if (auto* dlg = dynamic_cast<wxDialog*>(GetPeer()); dlg && dlg->GetSizer()) dlg->Maximize(true);
}

void Dialog::FirstLayout()
{
    auto* d = dynamic_cast<wxDialog*>(GetPeer());
    if (!d || d->GetSizer()) return;
    wxSizer* sizer = GetLayout() ? BuildWindowSizer(*GetLayout(), kLineEdge) : nullptr;
    d->SetSizer(sizer ? sizer : BuildRows());
    // A dialog its owner placed (MoveWindow) keeps the place and size it was given, and grows where it
    // stands when its contents need more (a popup placed beside its item before its list had widened its
    // columns to the records' texts).
    if (m_placed) {
        SetMinTrackSize(m_minTrack);
        d->Layout();
        HoldFixedSize();
        const wxSize need = d->GetSizer()->GetMinSize();
        const wxSize has = d->GetClientSize();
        if (need.x > has.x || need.y > has.y) FitToGrownContents();
        return;
    }
    // Sized and placed before the window manager first sees the window: it places a window mapped
    // without a place of its own by its own rule (the screen's top-left corner on an empty screen).
    FitToContents();
    PlaceByKit();
    if (m_maximized) d->Maximize(true);
}

void Dialog::OnLayoutSet()
{
    auto* d = dynamic_cast<wxDialog*>(GetPeer());
    if (!d || !d->GetSizer()) return;  // its first layout takes the line
    // The old line lets its controls go before the new one takes them (a control in two sizers is a
    // toolkit assertion: Ferry's window, shortened beside the desk, printed one per control).
    d->SetSizer(nullptr);
    d->SetSizer(BuildWindowSizer(*GetLayout(), kLineEdge));
    if (m_placed) d->Layout();
    else FitToContents();
}

wxSizer* Dialog::BuildRows() const
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    std::map<int, wxBoxSizer*> rows;
    for (const auto& slot : m_layout) {
        auto& row = rows[slot.row];
        if (!row) row = new wxBoxSizer(wxHORIZONTAL);
    }
    // In a dialog taller than its rows the spare height goes to its growing row, or else above the last
    // row (its buttons, as the design draws them along the bottom edge), not below it.
    const bool growing = rows.count(m_growingRow) > 0;
    for (auto& r : rows) {
        if (!growing && rows.size() > 1 && r.first == rows.rbegin()->first) column->AddStretchSpacer();
        column->Add(r.second, r.first == m_growingRow ? 1 : 0, wxEXPAND | wxALL, 4);
    }
    for (const auto& slot : m_layout) {
        if (slot.control->GetPeer())
            rows[slot.row]->Add(slot.control->GetPeer(), slot.proportion,
                                wxALL | (slot.row == m_growingRow ? int{wxEXPAND} : int{wxALIGN_CENTER_VERTICAL}), 3);
    }
    return column;
}

void Dialog::PlaceByKit()
{
    auto* d = dynamic_cast<wxDialog*>(GetPeer());
    if (!d) return;
    if (m_inCorner) PlaceInCorner(*d);
    else PlaceCentred(*d, m_centreOnScreen);
    const wxSize size = d->GetSize();
    const wxPoint at = d->GetPosition();
    m_kitPlacedSize = Size{size.x, size.y};
    m_kitPlacedAt = Point{at.x, at.y};
}

// The toolkit moves a top-level window with a move event sent at once: placed from inside one of the
// peer's own handlers, that event ran nested in the handler's, and a handler let go of meanwhile (a paint
// watch's) had the two prune the peer's handler table at once (wx asserts "nNew != dynamicEvents.size()").
void Dialog::PlaceByKitSoon()
{
    if (m_placingSoon || !GetPeer()) return;
    m_placingSoon = true;
    GetPeer()->CallAfter([this, alive = hooks::AliveToken(*this)] {
        if (IsGone(alive)) return;
        m_placingSoon = false;
        if (KeepsKitPlace()) PlaceByKit();
    });
}

bool Dialog::KeepsKitPlace() const { return !m_placed && !m_maximized && !m_placedByUser && !m_firstShowingEnded; }

void Dialog::FitToContents()
{
    auto* d = dynamic_cast<wxDialog*>(GetPeer());
    if (!d || !d->GetSizer()) return;
    // The minimum comes from the contents (shown controls only); the given size is a floor. Both are
    // client sizes, so a frame of any height leaves the contents whole.
    ForgetBestSizes(*d);
    // Never past the work area (a grid of many columns scrolls instead), the frame counted once it is known.
    const int display = wxDisplay::GetFromWindow(d);
    const wxRect work = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    const wxSize most = work.GetSize() - (d->GetSize() - d->GetClientSize());
    wxSize fitted = d->GetSizer()->GetMinSize();
    fitted.DecTo(most);
    wxSize client(std::max(fitted.x, m_size.cx), std::max(fitted.y, m_size.cy));
    client.DecTo(most);
    if (HoldsFixedSize()) {
        // The hold moves to the new size before the size changes: hints left open for a moment have the
        // window manager offer maximising and draw its button, which it keeps when only the hints change.
        const wxSize outer = client + d->GetSize() - d->GetClientSize();
        const wxSize held(std::max(outer.x, m_minTrack.cx), std::max(outer.y, m_minTrack.cy));
        d->SetSizeHints(held, held);
        d->SetSize(held);
        d->Layout();
        return;
    }
    // The user may make a resizable dialog smaller than its contents as far as its grids, lists and trees
    // scroll: its least size counts them at their least.
    wxSize least = fitted;
    {
        const ScrolledAtLeast scrolled;
        ForgetBestSizes(*d);
        least = d->GetSizer()->GetMinSize();
        least.DecTo(fitted);
    }
    ForgetBestSizes(*d);
    d->SetMinSize(wxDefaultSize);
    d->SetMinClientSize(least);
    SetInsideSize(*d, client);
    SetMinTrackSize(m_minTrack);
    d->Layout();
}

void ForgetBestSizes(wxWindow& w)
{
    for (wxWindow* child : w.GetChildren()) {
        if (child->IsTopLevel()) continue;
        child->InvalidateBestSize();
        ForgetBestSizes(*child);
    }
}

void ContentsGrewPast(wxWindow* control)
{
    if (auto* dialog = control ? dynamic_cast<Dialog*>(Window::FromPeer(wxGetTopLevelParent(control))) : nullptr)
        dialog->FitToGrownContents();
}

// A dialog code placed, or one shown again, keeps its place and grows to what its contents now need, never
// smaller than it stands: Ferry's window, placed clear of the window that started it, cut its size column
// by 2 pixels once a download's size came in wider, and again after it came back from the tray.
bool Dialog::GrowsInPlace() const { return (m_placed || m_firstShowingEnded) && !m_maximized && !m_placedByUser; }

void Dialog::FitToGrownContents()
{
    if (m_fittingSoon || !GetPeer() || !GetPeer()->GetSizer() || !(KeepsKitPlace() || GrowsInPlace())) return;
    m_fittingSoon = true;
    GetPeer()->CallAfter([this, alive = hooks::AliveToken(*this)] {
        if (IsGone(alive)) return;
        m_fittingSoon = false;
        if (GrowsInPlace()) {
            const wxSize inside = GetPeer()->GetClientSize();
            const Size given = m_size;
            m_size = Size{std::max(given.cx, inside.x), std::max(given.cy, inside.y)};
            FitToContents();
            m_size = given;
            return;
        }
        if (!KeepsKitPlace()) return;
        const wxSize before = GetPeer()->GetSize();
        FitToContents();
        if (GetPeer()->GetSize() != before) PlaceByKit();
    });
}

bool Dialog::HoldsFixedSize() const { return GetPeer() && !m_resizable && m_caption && m_framed; }

void Dialog::HoldFixedSize()
{
    // A dialog without a sizing border tells the window manager its one size (least and most the same):
    // the toolkit's fixed style alone leaves the hints open once the kit sets a least size, and the window
    // manager then offers resizing and a maximise box the dialog does not have.
    if (!HoldsFixedSize()) return;
    wxWindow* d = GetPeer();
    const wxSize size = d->GetSize();
    if (d->GetMinSize() != size || d->GetMaxSize() != size) d->SetSizeHints(size, size);
}

void Dialog::SetMinTrackSize(Size size)
{
    m_minTrack = size;
    auto* d = GetPeer();
    if (!d || (size.cx <= 0 && size.cy <= 0)) return;
    const wxSize now = d->GetSize();
    const wxSize least(std::max(now.x, size.cx), std::max(now.y, size.cy));
    if (HoldsFixedSize()) {
        if (least == now) return;
        d->SetSizeHints(least, least);
        d->SetSize(least);
        return;
    }
    const wxSize contents = d->GetMinSize();
    d->SetMinSize(wxSize(std::max(contents.x, size.cx), std::max(contents.y, size.cy)));
    if (least != now) d->SetSize(least);
}

}  // namespace uikit

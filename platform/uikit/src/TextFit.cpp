// The layout check's cut texts: what the kit knows a window shows, against the room it has on screen.
#include "uikit/TextFit.h"

#include <algorithm>
#include <string>

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/toplevel.h>
#include <wx/treectrl.h>
#include <wx/window.h>

#include "DrawnTexts.h"
#include "UiState.h"
#include "os/TextCodec.h"
#include "uikit/Dialog.h"
#include "uikit/Grid.h"
#include "uikit/ListCtrl.h"
#include "uikit/TreeCtrl.h"

namespace uikit {
namespace {

// Measures of two text layouts of one font (the kit's, the toolkit's) differ by a pixel at most.
constexpr int kRounding = 1;

std::string Utf8(const wxString& s) { return s.utf8_string(); }

std::string Named(const wxWindow* w)
{
    const Window* kit = Window::FromPeer(w);
    std::string name = wxString(w->GetClassInfo()->GetClassName()).utf8_string();
    if (kit && kit->GetDlgCtrlID() != 0) name += " " + std::to_string(kit->GetDlgCtrlID());
    return name;
}

std::string Px(int n) { return std::to_string(n) + " px"; }

int CharacterHeight(const wxFont& font) { return static_cast<int>(font.GetFractionalPointSize() * 96.0 / 72.0 + 0.5); }

int TextWidth(const wxWindow* w, const wxString& text)
{
    wxClientDC dc(const_cast<wxWindow*>(w));
    dc.SetFont(w->GetFont());
    wxCoord width = 0;
    wxCoord height = 0;
    dc.GetMultiLineTextExtent(text, &width, &height);
    return width;
}

// The texts the kit drew on the window at its last paint that did not fit the room they were drawn in; on
// a tree, also those its after-paint steps drew past all it can scroll to (the toolkit's tree scrolls as
// far as its own items reach). A room of no size is no place on view (a row scrolled away).
void CheckDrawn(const wxWindow* w, std::string& faults)
{
    const bool tree = dynamic_cast<const wxTreeCtrl*>(w) != nullptr;
    const int reach = std::max(w->GetClientSize().x, w->GetVirtualSize().x);
    for (const drawn::Text& t : drawn::Of(w)) {
        const Rect& room = t.room;
        if (room.Width() <= 0 || room.Height() <= 0) continue;
        std::string why;
        if (t.need.cx > room.Width() + kRounding) why = Px(t.need.cx) + " wide in " + Px(room.Width());
        else if (tree && room.left + t.need.cx > reach + kRounding)
            why = "past the tree's reach by " + Px(room.left + t.need.cx - reach);
        else if (t.need.cy > room.Height() + kRounding) why = Px(t.need.cy) + " high in " + Px(room.Height());
        if (!why.empty()) faults += "\"" + Utf8(t.text) + "\" drawn in " + Named(w) + " is cut (" + why + ")\n";
    }
}

// The window draws its text smaller than the font the kit measures it in (the toolkit's own pixel size is
// a line's height: the design's 12-pixel texts came out 9 pixels high).
void CheckFont(const wxWindow* w, std::string& faults)
{
    const Window* kit = Window::FromPeer(w);
    if (!kit || !w->GetFont().IsOk()) return;
    const int drawn = CharacterHeight(w->GetFont());
    const int meant = kit->GetFont().pixelHeight;
    if (drawn + kRounding < meant)
        faults += Named(w) + " draws its text " + Px(drawn) + " high, its font is " + Px(meant) + "\n";
}

// A list's headings and cells against their columns.
void CheckList(const wxListCtrl* w, std::string& faults)
{
    for (int c = 0; c < w->GetColumnCount(); ++c) {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        const_cast<wxListCtrl*>(w)->GetColumn(c, column);
        const int width = w->GetColumnWidth(c);
        if (const int need = TextWidth(w, column.GetText()); need > width + kRounding)
            faults += "heading \"" + Utf8(column.GetText()) + "\" of " + Named(w) + " is cut (" + Px(need) + " in " +
                      Px(width) + ")\n";
        for (long row = 0; row < w->GetItemCount(); ++row) {
            const wxString text = w->GetItemText(row, c);
            if (const int need = TextWidth(w, text); need > width + kRounding) {
                faults += "\"" + Utf8(text) + "\" in " + Named(w) + " is cut (" + Px(need) + " in " + Px(width) + ")\n";
                break;
            }
        }
    }
}

// What a control shows across: the width of all it holds, the width of its view, and the text at the
// view's right edge (the one a user finds cut there).
struct Across {
    int content = 0;
    int view = 0;
    wxString atEdge;
};

Across AcrossOf(const wxWindow* w)
{
    Across a;
    if (const auto* grid = dynamic_cast<const GridCtrl*>(Window::FromPeer(w))) {
        a.content = grid->GetRowsLeft() + grid->GetColumnsWidth();
        a.view = grid->GetClientSize().cx;
        for (int c = 0; c < grid->GetColumnCount(); ++c) {
            const Rect r = grid->GetColumnCaptionRect(c);
            if (grid->GetColumnVisible(c) && r.left < a.view && r.right > a.view)
                a.atEdge = ToWx(grid->GetColumnName(c));
        }
    } else if (const auto* list = dynamic_cast<const wxListCtrl*>(w)) {
        int left = 0;
        a.view = list->GetClientSize().x;
        for (int c = 0; c < list->GetColumnCount(); ++c) {
            const int right = left + list->GetColumnWidth(c);
            if (left < a.view && right > a.view) {
                wxListItem column;
                column.SetMask(wxLIST_MASK_TEXT);
                const_cast<wxListCtrl*>(list)->GetColumn(c, column);
                a.atEdge = column.GetText();
            }
            left = right;
        }
        a.content = left;
    } else if (const auto* tree = dynamic_cast<const wxTreeCtrl*>(w)) {
        a.view = tree->GetClientSize().x;
        a.content = tree->GetVirtualSize().x;
        // The widest item reaching past the view (scrolled to its start).
        int widest = 0;
        for (const drawn::Text& t : drawn::Of(w)) a.content = std::max(a.content, t.room.left + t.need.cx);
        wxTreeItemIdValue cookie;
        std::vector<wxTreeItemId> open;
        if (tree->GetRootItem().IsOk()) open.push_back(tree->GetRootItem());
        while (!open.empty()) {
            const wxTreeItemId item = open.back();
            open.pop_back();
            wxRect r;
            if (tree->GetBoundingRect(item, r, true) && r.GetRight() > a.view && r.width > widest) {
                widest = r.width;
                a.atEdge = tree->GetItemText(item);
            }
            if (item != tree->GetRootItem() && !tree->IsExpanded(item)) continue;
            for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie))
                open.push_back(c);
        }
    }
    return a;
}

// In a dialog the kit lays out from its contents, a grid, list or tree that needs more width than its view
// shows, by no more than the work area leaves the dialog to grow: the text at its edge is cut where the
// dialog could have shown it whole.
void CheckAcross(const wxWindow* w, const wxTopLevelWindow* top, std::string& faults)
{
    const bool scrolled = dynamic_cast<const GridCtrl*>(Window::FromPeer(w)) || dynamic_cast<const wxListCtrl*>(w) ||
                          dynamic_cast<const wxTreeCtrl*>(w);
    if (!scrolled || !dynamic_cast<const Dialog*>(Window::FromPeer(top)) || top->IsMaximized()) return;
    const Across a = AcrossOf(w);
    const int missing = a.content - a.view;
    if (missing <= kRounding || a.view <= 0) return;
    const int index = wxDisplay::GetFromWindow(top);
    const wxRect work = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    const int room = work.width - top->GetSize().x;
    if (missing > room) return;
    faults += (a.atEdge.empty() ? std::string("the contents") : "\"" + Utf8(a.atEdge) + "\"") + " of " + Named(w) +
              " run past its view (" + Px(missing) + " more; the dialog had " + Px(room) + " to grow)\n";
}

void Collect(const wxWindow* parent, const wxTopLevelWindow* top, std::string& faults)
{
    for (const wxWindow* w : parent->GetChildren()) {
        if (w->IsTopLevel() || !w->IsShown() || w->GetSize().x <= 1) continue;
        CheckDrawn(w, faults);
        CheckFont(w, faults);
        if (const auto* list = dynamic_cast<const wxListCtrl*>(w)) CheckList(list, faults);
        CheckAcross(w, top, faults);
        Collect(w, top, faults);
    }
}

}  // namespace

std::string CutTexts(wxWindow* window)
{
    std::string faults;
    if (!window) return faults;
    auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
    CheckDrawn(window, faults);
    Collect(window, top, faults);
    return faults;
}

void WatchDrawnTexts(bool on) { drawn::Watch(on); }

}  // namespace uikit

#pragma once

// The grid on screen: one kit-drawn window (GridPeer.cpp) that paints the header and only the rows
// on view, and the in-place editor's windows over the cell being edited (GridEditorPeer.cpp).
#include <wx/button.h>
#include <wx/event.h>
#include <wx/window.h>

#include "uikit/Grid.h"

namespace uikit {

class DateTimeCtrl;

class KitGridPeer : public wxWindow {
public:
    KitGridPeer(GridCtrl& grid, wxWindow* parent, wxSize size)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, size,
                   wxVSCROLL | wxHSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE | wxBORDER_SIMPLE),
          grid(grid)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
    }
    GridCtrl& grid;  // the grid it shows
    wxWindow* editor = nullptr;
    wxButton* button = nullptr;
    int editorRow = -1;
    int editorColumn = -1;
    InPlaceEdit::Kind editorKind = InPlaceEdit::None;
    unsigned editorItems = 0;  // the grid's option version the editor was made with
    bool barsPending = false;  // the bars are to be set (SetScrollBarsLater)

protected:
    // The columns fitted to their texts, the vertical bar's room and the border beside them; the header
    // and a few rows high (a dialog's design gives the height it has).
    wxSize DoGetBestSize() const override;
};

struct GridPeerAccess {
    static KitGridPeer* Peer(const GridCtrl& grid) { return static_cast<KitGridPeer*>(grid.GetPeer()); }

    // The grid's window (GridPeer.cpp).
    static void Paint(GridCtrl& grid, KitGridPeer& w);
    // Rows vertically, pixels horizontally.
    static void SyncScroll(GridCtrl& grid, KitGridPeer& w);
    // The keys the grid's key hook and its own handling see (Enter, Escape, Delete, Backspace,
    // Ctrl+C, Ctrl+V), as virtual keys; 0 for the others.
    static unsigned HookedKey(const wxKeyEvent& e);
    static unsigned KeyState(const wxKeyEvent& e);
    // Whether the kit's own handling acts on a hooked key now; the others go on to the dialog, as Enter
    // to its default button.
    static bool WantsKey(const GridCtrl& grid, unsigned key);
    // The grid whose in-place editor `focus` is, else null: the editor takes Enter (the cell committed)
    // and Esc (the edit dropped) before the dialog does, as the design's grid sees them in its
    // PreTranslateMessage first. The grid's own window leaves them to the dialog (Enter its default button).
    static GridCtrl* EditingWithDialogKeys(wxWindow* focus);

    // The in-place editor's windows (GridEditorPeer.cpp): made, moved and dropped as the grid's
    // editor opens, changes and closes.
    static void SyncEditor(GridCtrl& grid, KitGridPeer& w);
    static void DropEditor(KitGridPeer& w);
    static wxWindow* MakeEditor(GridCtrl& grid, KitGridPeer& w, wxPoint at, wxSize size);
    // An open editor's keys meet the key hook first; then Esc drops the edit, Enter takes it and the
    // other keys go on to the editor.
    static void BindEndKeys(GridCtrl& grid, wxWindow* editor);
    // The date picker's calendar under the drop button; closing it (a pick or a click elsewhere) closes
    // the picker up, which ends the edit.
    static void DropCalendar(DateTimeCtrl& picker, wxWindow* button);
};

}  // namespace uikit

// The grid on screen: one kit-drawn window that paints the header and only the rows on view, and a
// native in-place editor over the cell being edited (a text box, an owner-drawn icon combo or a
// slider) with the cell's button beside it when the cell has one.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dcbuffer.h>
#include <wx/odcombo.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include "CalendarWx.h"
#include "DcPainter.h"
#include "PictureWx.h"
#include "ScrollWin.h"
#include "UiState.h"
#include "uikit/DateTimeCtrl.h"
#include "uikit/Grid.h"

namespace uikit {

namespace {

class KitGridPeer : public wxWindow {
public:
    KitGridPeer(wxWindow* parent, wxSize size)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, size,
                   wxVSCROLL | wxHSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE | wxBORDER_SIMPLE)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
    }
    wxWindow* editor = nullptr;
    wxButton* button = nullptr;
    int editorRow = -1;
    int editorColumn = -1;
    InPlaceEdit::Kind editorKind = InPlaceEdit::None;
    unsigned editorItems = 0;  // the grid's option version the editor was made with
    bool barsPending = false;  // the bars are to be set (SetScrollBarsLater)
};

// The icon-list cell's editor: each entry is the image 2 pixels from the left and the text 4 pixels
// right of it, on the highlight colours when selected.
class IconComboEditor : public wxOwnerDrawnComboBox {
public:
    IconComboEditor(wxWindow* parent, const InPlaceEdit& edit, wxPoint at, wxSize size)
    {
        if (edit.images)
            for (int i = 0; i < edit.images->GetCount(); ++i) m_bitmaps.push_back(ToWxBitmap(*edit.images->Get(i)));
        wxArrayString choices;
        for (const CString& text : edit.items) choices.Add(ToWx(text));
        // As many entries as images when the texts are fewer: the images alone still show.
        for (size_t i = edit.items.size(); i < m_bitmaps.size(); ++i) choices.Add(wxEmptyString);
        Create(parent, wxID_ANY, wxEmptyString, at, size, choices, wxCB_READONLY | wxBORDER_NONE);
        SetFont(parent->GetFont());
        SetPopupMaxHeight(std::max(20, edit.dropHeight - size.y));
    }

    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override
    {
        bool selected = (flags & wxODCB_PAINTING_SELECTED) != 0;
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_WINDOW)));
        dc.DrawRectangle(rect);
        if (item < 0) return;
        int x = rect.x + 2;
        if (item < static_cast<int>(m_bitmaps.size()) && m_bitmaps[static_cast<size_t>(item)].IsOk()) {
            const wxBitmap& b = m_bitmaps[static_cast<size_t>(item)];
            dc.DrawBitmap(b, x, rect.y + (rect.height - b.GetHeight()) / 2, true);
            x += b.GetWidth() + 4;
        }
        dc.SetFont(GetFont());
        dc.SetTextForeground(
            wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT));
        wxString text = GetString(static_cast<unsigned>(item));
        dc.DrawText(text, x, rect.y + (rect.height - dc.GetCharHeight()) / 2);
    }

    wxCoord OnMeasureItem(size_t) const override { return std::max(GetCharHeight(), ImageSize().y + 4); }

    wxCoord OnMeasureItemWidth(size_t) const override
    {
        int widest = 0;
        for (unsigned i = 0; i < GetCount(); ++i) widest = std::max(widest, GetTextExtent(GetString(i)).x);
        return ImageSize().x + widest + 2 + 6;
    }

private:
    wxSize ImageSize() const
    {
        return m_bitmaps.empty() || !m_bitmaps[0].IsOk() ? wxSize(0, 0) : m_bitmaps[0].GetSize();
    }
    std::vector<wxBitmap> m_bitmaps;
};

}  // namespace

struct GridPeerAccess {
    static KitGridPeer* Peer(const GridCtrl& grid) { return static_cast<KitGridPeer*>(grid.GetPeer()); }

    static void Paint(GridCtrl& grid, KitGridPeer& w)
    {
        wxAutoBufferedPaintDC dc(&w);
        dc.SetFont(w.GetFont());
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        DcPainter painter(dc, Rect{}, Rgb(255, 255, 255), Rgb(0, 0, 0));
        const auto measure = [&dc](const CString& text) { return dc.GetTextExtent(ToWx(text)).x; };
        if (grid.FitColumnsToTexts(measure)) SyncScroll(grid, w);
        grid.PaintVisible(painter);
    }

    // Rows vertically, pixels horizontally.
    static void SyncScroll(GridCtrl& grid, KitGridPeer& w)
    {
        SetScrollBarsLater(&w, w.barsPending, wxHORIZONTAL | wxVERTICAL, [&grid](int orient) {
            if (orient == wxHORIZONTAL)
                return ScrollBarState{grid.m_scrollX, std::max(1, grid.m_client.cx - grid.GetRowsLeft()),
                                      grid.GetColumnsWidth()};
            const int visible = std::max(1, (grid.m_client.cy - grid.ContentTop()) / std::max(1, grid.m_rowHeight));
            return ScrollBarState{grid.m_scrollRow, visible, grid.LineCount()};
        });
    }

    // The date picker's calendar under the drop button; closing it (a pick or a click elsewhere) closes
    // the picker up, which ends the edit.
    static void DropCalendar(DateTimeCtrl& picker, wxWindow* button)
    {
        auto* popup = new wxPopupTransientWindow(button->GetParent(), wxBORDER_SIMPLE);
        wxWindow* view = MakeCalendarWindow(*picker.GetCalendar(), popup);
        popup->SetClientSize(view->GetSize());
        popup->Bind(wxEVT_SHOW, [&picker, popup](wxShowEvent& e) {
            e.Skip();
            if (e.IsShown()) return;
            popup->CallAfter([&picker, popup] {
                popup->Destroy();
                picker.CloseUp();
            });
        });
        picker.GetCalendar()->SetPickHandler([&picker, popup](const COleDateTime& day) {
            picker.PickDate(day.GetYear(), day.GetMonth(), day.GetDay());
            popup->CallAfter([popup] { popup->Dismiss(); });
        });
        popup->Position(button->ClientToScreen(wxPoint(button->GetSize().x, button->GetSize().y)), wxSize(0, 0));
        popup->Popup();
        wxPoint origin = view->GetScreenPosition();
        picker.GetCalendar()->SetScreenOrigin(Point{origin.x, origin.y});
    }

    static void DropEditor(KitGridPeer& w)
    {
        // It may be ending from its own event handler.
        for (wxWindow* old : {w.editor, static_cast<wxWindow*>(w.button)}) {
            if (!old) continue;
            old->Hide();
            wxTheApp->ScheduleForDestruction(old);
        }
        w.editor = nullptr;
        w.button = nullptr;
    }

    // The keys the grid's key hook and its own handling see (Enter, Escape, Delete, Backspace,
    // Ctrl+C, Ctrl+V), as virtual keys; 0 for the others.
    static unsigned HookedKey(const wxKeyEvent& e)
    {
        switch (e.GetKeyCode()) {
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER: return VK_RETURN;
        case WXK_ESCAPE: return VK_ESCAPE;
        case WXK_DELETE:
        case WXK_NUMPAD_DELETE: return VK_DELETE;
        case WXK_BACK: return VK_BACK;
        case 'C':
        case 'V': return e.ControlDown() ? static_cast<unsigned>(e.GetKeyCode()) : 0;
        default: return 0;
        }
    }

    static unsigned KeyState(const wxKeyEvent& e)
    {
        return (e.ShiftDown() ? MK_SHIFT : 0) | (e.ControlDown() ? MK_CONTROL : 0);
    }

    // An open editor's keys meet the key hook first; then Esc drops the edit, Enter takes it and the
    // other keys go on to the editor.
    static void BindEndKeys(GridCtrl& grid, wxWindow* editor)
    {
        editor->Bind(wxEVT_KEY_DOWN, [&grid](wxKeyEvent& e) {
            unsigned key = HookedKey(e);
            if (key && grid.PreTranslateKey(key, KeyState(e))) return;
            if (key == VK_ESCAPE) grid.EndEditItem(false, GRID_ENDEDIT_ESCAPE);
            else if (key == VK_RETURN) grid.EndEditItem(true, GRID_ENDEDIT_RETURN);
            else e.Skip();
        });
    }

    static wxWindow* MakeEditor(GridCtrl& grid, KitGridPeer& w, wxPoint at, wxSize size)
    {
        const InPlaceEdit& edit = grid.m_editor.Edit();
        if (edit.kind == InPlaceEdit::IconCombo) {
            auto* combo = new IconComboEditor(&w, edit, at, size);
            wchar_t* end = nullptr;
            long index = std::wcstol(edit.text.c_str(), &end, 10);
            if (end != edit.text.c_str() && index >= 0 && index < static_cast<long>(combo->GetCount()))
                combo->SetSelection(static_cast<int>(index));
            combo->Bind(wxEVT_COMBOBOX, [&grid, combo](wxCommandEvent&) { grid.ChooseInPlace(combo->GetSelection()); });
            BindEndKeys(grid, combo);
            return combo;
        }
        if (edit.kind == InPlaceEdit::DropDown) {
            wxArrayString choices;
            for (const CString& option : edit.items) choices.Add(ToWx(option));
            long style = wxCB_DROPDOWN | wxTE_PROCESS_ENTER | (edit.listOnly ? wxCB_READONLY : 0);
            auto* combo = new wxComboBox(&w, wxID_ANY, ToWx(edit.text), at, size, choices, style);
            combo->SetFont(w.GetFont());
            int index = combo->FindString(ToWx(edit.text), true);
            if (index != wxNOT_FOUND) combo->SetSelection(index);
            combo->Bind(wxEVT_COMBOBOX, [&grid, combo](wxCommandEvent&) { grid.ChooseInPlace(combo->GetSelection()); });
            combo->Bind(wxEVT_TEXT, [&grid, combo](wxCommandEvent&) { grid.TypeInPlace(FromWx(combo->GetValue())); });
            combo->Bind(wxEVT_TEXT_ENTER, [&grid](wxCommandEvent&) {
                if (!grid.PreTranslateKey(VK_RETURN, 0)) grid.EndEditItem(true, GRID_ENDEDIT_RETURN);
            });
            BindEndKeys(grid, combo);
            return combo;
        }
        if (edit.kind == InPlaceEdit::Slider) {
            int position =
                std::clamp(static_cast<int>(std::wcstol(edit.text.c_str(), nullptr, 10)), edit.minimum, edit.maximum);
            auto* slider = new wxSlider(&w, wxID_ANY, position, edit.minimum, edit.maximum, at, size, wxSL_HORIZONTAL);
            // The toolkit's slider needs more height than a row has: it stands centred on the row.
            int height = std::max(size.y, slider->GetBestSize().y);
            slider->SetSize(at.x, at.y + (size.y - height) / 2, size.x, height);
            // The slider takes the grid's background.
            slider->SetBackgroundColour(*wxWHITE);
            slider->Bind(wxEVT_SLIDER, [&grid, slider](wxCommandEvent&) { grid.ChooseInPlace(slider->GetValue()); });
            BindEndKeys(grid, slider);
            return slider;
        }
        long style = wxTE_PROCESS_ENTER | wxBORDER_NONE;
        if (edit.kind == InPlaceEdit::Password) style |= wxTE_PASSWORD;
        if (edit.readOnly) style |= wxTE_READONLY;
        auto* text = new wxTextCtrl(&w, wxID_ANY, ToWx(edit.text), at, size, style);
        text->SetFont(w.GetFont());
        text->Bind(wxEVT_TEXT, [&grid, text](wxCommandEvent&) { grid.TypeInPlace(FromWx(text->GetValue())); });
        text->Bind(wxEVT_TEXT_ENTER, [&grid](wxCommandEvent&) {
            if (!grid.PreTranslateKey(VK_RETURN, 0)) grid.EndEditItem(true, GRID_ENDEDIT_RETURN);
        });
        text->Bind(wxEVT_KEY_DOWN, [&grid](wxKeyEvent& e) {
            unsigned key = HookedKey(e);
            // Enter comes as the text box's own event.
            if (key && key != VK_RETURN && grid.PreTranslateKey(key, KeyState(e))) return;
            if (key == VK_ESCAPE) grid.EndEditItem(false, GRID_ENDEDIT_ESCAPE);
            else e.Skip();
        });
        return text;
    }

    static void SyncEditor(GridCtrl& grid, KitGridPeer& w)
    {
        bool editing = grid.IsEditing();
        if (w.editor && (!editing || w.editorRow != grid.m_editor.Row() || w.editorColumn != grid.m_editor.Column() ||
                         w.editorKind != grid.m_editor.Edit().kind || w.editorItems != grid.m_editor.ItemsVersion()))
            DropEditor(w);
        if (!editing) return;
        if (w.editor) {
            // The cell may have changed the text itself (a font or file chosen with its button).
            if (auto* text = dynamic_cast<wxTextCtrl*>(w.editor);
                text && FromWx(text->GetValue()) != grid.m_editor.Edit().text) {
                text->ChangeValue(ToWx(grid.m_editor.Edit().text));
                text->SetInsertionPointEnd();
            }
            return;
        }
        Rect r = grid.GetItemRect(grid.m_editor.Row(), grid.m_editor.Column());
        if (r.Width() <= 0) return;
        Rect buttonRect = grid.GetInPlaceButtonRect();
        int left = r.left + grid.m_editor.Edit().indent;
        int right = buttonRect.Width() > 0 ? buttonRect.left : r.right - grid.m_editor.Edit().rightInset;
        w.editor = MakeEditor(grid, w, wxPoint(left, r.top), wxSize(std::max(1, right - left), r.Height()));
        w.editorRow = grid.m_editor.Row();
        w.editorColumn = grid.m_editor.Column();
        w.editorKind = grid.m_editor.Edit().kind;
        w.editorItems = grid.m_editor.ItemsVersion();
        if (buttonRect.Width() > 0) {
            const bool date = grid.m_editor.Edit().kind == InPlaceEdit::Date;
            w.button = new wxButton(&w, wxID_ANY, date ? wxString::FromUTF8("\xE2\x96\xBC") : wxString("..."),
                                    wxPoint(buttonRect.left, buttonRect.top),
                                    wxSize(buttonRect.Width(), buttonRect.Height()), wxBU_EXACTFIT);
            w.button->Bind(wxEVT_BUTTON, [&grid, &w](wxCommandEvent&) {
                grid.ClickInPlaceButton();
                if (grid.m_editor.Edit().kind == InPlaceEdit::Date && grid.m_editor.Edit().picker &&
                    grid.m_editor.Edit().picker->GetCalendar() && w.button) {
                    DropCalendar(*grid.m_editor.Edit().picker, w.button);
                    return;
                }
                // The focus goes back to the editor, else to the grid.
                if (w.editor && w.editor->IsShown()) w.editor->SetFocus();
                else w.SetFocus();
            });
        }
        if (grid.m_editor.Edit().hidden) {
            w.editor->Hide();
            w.SetFocus();
        } else {
            w.editor->SetFocus();
            // Focus selects a text box's whole text; the caret goes to its end instead.
            if (auto* text = dynamic_cast<wxTextCtrl*>(w.editor)) text->SetInsertionPointEnd();
        }
    }
};

void GridCtrl::SetClientSize(Size size)
{
    // On screen the window's own client area holds, its border and scroll bars left out: a size given
    // for the whole control (a dialog's layout) would put the last columns under the border and leave
    // no sideways scroll bar for them.
    if (const wxWindow* w = GetPeer()) {
        const wxSize inside = w->GetClientSize();
        size = Size{inside.x, inside.y};
    }
    m_client = size;
    SetScrollRow(m_scrollRow);
    SetScrollX(m_scrollX);
}

void GridCtrl::Invalidate()
{
    if (GetPeer()) SyncPeer();
}

wxWindow* GridCtrl::BuildPeer(wxWindow* parentPeer)
{
    auto* w = new KitGridPeer(parentPeer, wxSize(m_client.cx, m_client.cy));
    w->SetFont(KitFont());
    {
        wxClientDC dc(w);
        dc.SetFont(w->GetFont());
        SetTextHeight(dc.GetCharHeight());
    }
    SetRowHeight();
    w->Bind(wxEVT_PAINT, [this, w](wxPaintEvent&) { GridPeerAccess::Paint(*this, *w); });
    w->Bind(wxEVT_SIZE, [this, w](wxSizeEvent& e) {
        e.Skip();
        wxSize s = w->GetClientSize();
        SetClientSize(Size{s.x, s.y});
    });
    w->Bind(wxEVT_LEFT_DOWN, [this, w](wxMouseEvent& e) {
        w->SetFocus();
        unsigned keys = (e.ShiftDown() ? MK_SHIFT : 0) | (e.ControlDown() ? MK_CONTROL : 0);
        OnLButtonDown(keys, Point{e.GetX(), e.GetY()});
        // A divider or a column dragged past the window's edge still gets its release.
        if ((IsTrackingHeader() || m_dragColumn >= 0) && !w->HasCapture()) w->CaptureMouse();
    });
    w->Bind(wxEVT_LEFT_UP, [this, w](wxMouseEvent& e) {
        if (w->HasCapture()) w->ReleaseMouse();
        OnLButtonUp(0, Point{e.GetX(), e.GetY()});
    });
    w->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { OnLButtonUp(0, Point{-1, -1}); });
    w->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { OnLButtonDblClk(0, Point{e.GetX(), e.GetY()}); });
    w->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) { OnRButtonDown(0, Point{e.GetX(), e.GetY()}); });
    w->Bind(wxEVT_MOTION, [this, w](wxMouseEvent& e) {
        e.Skip();
        Point at{e.GetX(), e.GetY()};
        MouseMove(at);
        bool divider = IsTrackingHeader() || (!IsDraggingColumn() && HeaderDividerAt(at) >= 0 && OnTrackHeader());
        w->SetCursor(divider                        ? wxCursor(wxCURSOR_SIZEWE)
                     : m_cursor == GridCursor::Hand ? wxCursor(wxCURSOR_HAND)
                                                    : wxNullCursor);
    });
    // A character typed over the current cell starts its editor with it.
    w->Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
        const wxChar typed = e.GetUnicodeKey();
        if (typed == WXK_NONE || e.ControlDown() || e.AltDown() || !TypeToEdit(static_cast<wchar_t>(typed))) e.Skip();
    });
    w->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        if (unsigned key = GridPeerAccess::HookedKey(e)) {
            if (PreTranslateKey(key, GridPeerAccess::KeyState(e))) return;
            if (WantsKey(key)) return OnKeyDown(key);
            return e.Skip();
        }
        switch (e.GetKeyCode()) {
        case WXK_UP: OnKeyDown(VK_UP); break;
        case WXK_DOWN: OnKeyDown(VK_DOWN); break;
        case WXK_PAGEUP: OnKeyDown(VK_PRIOR); break;
        case WXK_PAGEDOWN: OnKeyDown(VK_NEXT); break;
        case WXK_HOME: OnKeyDown(VK_HOME); break;
        case WXK_END: OnKeyDown(VK_END); break;
        default: e.Skip(); break;
        }
    });
    w->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        int lines = e.GetWheelRotation() / std::max(1, e.GetWheelDelta()) * e.GetLinesPerAction();
        SetScrollRow(m_scrollRow - lines);
    });
    auto scrollTo = [this](wxScrollWinEvent& e) {
        // Rows vertically, pixels horizontally.
        bool vertical = e.GetOrientation() == wxVERTICAL;
        int pos = vertical ? m_scrollRow : m_scrollX;
        int line = vertical ? 1 : 20;
        int page =
            vertical ? std::max(1, GetVisibleRowCount() - 1) : std::max(line, m_client.cx - GetRowsLeft() - line);
        pos = ScrollWinTarget(e, pos, line, page, vertical ? LineCount() : GetColumnsWidth());
        if (IsEditing()) EndEditItem(true);
        if (vertical) SetScrollRow(pos);
        else SetScrollX(pos);  // which sets the bar (laying it out again) after this event
    };
    BindScrollWin(w, scrollTo);
    return w;
}

void GridCtrl::SyncPeer()
{
    Window::SyncPeer();
    auto* w = GridPeerAccess::Peer(*this);
    if (!w) return;
    GridPeerAccess::SyncScroll(*this, *w);
    GridPeerAccess::SyncEditor(*this, *w);
    w->Refresh(false);
}

}  // namespace uikit

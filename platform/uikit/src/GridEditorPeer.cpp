// The grid's in-place editor on screen: a native editor over the cell being edited (a text box, a
// combo, an owner-drawn icon combo or a slider) with the cell's button beside it when the cell has
// one, and the date cell's dropped calendar.
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/odcombo.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include "CalendarWx.h"
#include "GridWx.h"
#include "PictureWx.h"
#include "UiState.h"
#include "uikit/DateTimeCtrl.h"

namespace uikit {

namespace {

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

void GridPeerAccess::DropCalendar(DateTimeCtrl& picker, wxWindow* button)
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
    PlaceCalendarPopup(picker, *popup, button->GetScreenRect(),
                       button->ClientToScreen(wxPoint(button->GetSize().x, button->GetSize().y)));
    popup->Popup();
    wxPoint origin = view->GetScreenPosition();
    picker.GetCalendar()->SetScreenOrigin(Point{origin.x, origin.y});
}

void GridPeerAccess::DropEditor(KitGridPeer& w)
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

void GridPeerAccess::BindEndKeys(GridCtrl& grid, wxWindow* editor)
{
    editor->Bind(wxEVT_KEY_DOWN, [&grid](wxKeyEvent& e) {
        unsigned key = HookedKey(e);
        if (key && grid.PreTranslateKey(key, KeyState(e))) return;
        if (key == VK_ESCAPE) grid.EndEditItem(false, GRID_ENDEDIT_ESCAPE);
        else if (key == VK_RETURN) grid.EndEditItem(true, GRID_ENDEDIT_RETURN);
        else e.Skip();
    });
}

wxWindow* GridPeerAccess::MakeEditor(GridCtrl& grid, KitGridPeer& w, wxPoint at, wxSize size)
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

void GridPeerAccess::SyncEditor(GridCtrl& grid, KitGridPeer& w)
{
    const GridInPlaceEditor& editor = grid.m_editor;
    bool editing = editor.IsOpen();
    if (w.editor && (!editing || w.editorRow != editor.Row() || w.editorColumn != editor.Column() ||
                     w.editorKind != editor.Edit().kind || w.editorItems != editor.ItemsVersion()))
        DropEditor(w);
    if (!editing) return;
    if (w.editor) {
        // The cell may have changed the text itself (a font or file chosen with its button).
        if (auto* text = dynamic_cast<wxTextCtrl*>(w.editor); text && FromWx(text->GetValue()) != editor.Edit().text) {
            text->ChangeValue(ToWx(editor.Edit().text));
            text->SetInsertionPointEnd();
        }
        return;
    }
    Rect r = grid.GetItemRect(editor.Row(), editor.Column());
    if (r.Width() <= 0) return;
    Rect buttonRect = grid.GetInPlaceButtonRect();
    int left = r.left + editor.Edit().indent;
    int right = buttonRect.Width() > 0 ? buttonRect.left : r.right - editor.Edit().rightInset;
    w.editor = MakeEditor(grid, w, wxPoint(left, r.top), wxSize(std::max(1, right - left), r.Height()));
    w.editorRow = editor.Row();
    w.editorColumn = editor.Column();
    w.editorKind = editor.Edit().kind;
    w.editorItems = editor.ItemsVersion();
    if (buttonRect.Width() > 0) {
        const bool date = editor.Edit().kind == InPlaceEdit::Date;
        w.button = new wxButton(&w, wxID_ANY, date ? wxString::FromUTF8("\xE2\x96\xBC") : wxString("..."),
                                wxPoint(buttonRect.left, buttonRect.top),
                                wxSize(buttonRect.Width(), buttonRect.Height()), wxBU_EXACTFIT);
        w.button->Bind(wxEVT_BUTTON, [&grid, &w](wxCommandEvent&) {
            grid.ClickInPlaceButton();
            const InPlaceEdit& edit = grid.m_editor.Edit();
            if (edit.kind == InPlaceEdit::Date && edit.picker && edit.picker->GetCalendar() && w.button) {
                DropCalendar(*edit.picker, w.button);
                return;
            }
            // The focus goes back to the editor, else to the grid.
            if (w.editor && w.editor->IsShown()) w.editor->SetFocus();
            else w.SetFocus();
        });
    }
    if (editor.Edit().hidden) {
        w.editor->Hide();
        w.SetFocus();
    } else {
        w.editor->SetFocus();
        // Focus selects a text box's whole text; the caret goes to its end instead.
        if (auto* text = dynamic_cast<wxTextCtrl*>(w.editor)) text->SetInsertionPointEnd();
    }
}

}  // namespace uikit

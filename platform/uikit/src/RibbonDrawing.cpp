// How the ribbon model is drawn with wx: a row with the application button, the quick-access
// toolbar, the category tabs and the tab-row elements, and below it the panels of the active
// category. The drawing is rebuilt from the model in RecalcLayout; input goes back to the model.
#include <algorithm>
#include <functional>
#include <map>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/gauge.h>
#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/srchctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>
// After the toolkit's own static text, which it would otherwise hide.
#include <wx/generic/stattextg.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "DrawnTexts.h"
#include "PictureWx.h"
#include "UiState.h"
#include "uikit/Application.h"
#include "uikit/Frame.h"
#include "uikit/Look.h"
#include "uikit/Ribbon.h"

namespace uikit {

namespace {

wxColour BarBack() { return ToWx(GetLook().RibbonBarBack()); }

// The width the ribbon's panels are drawn for: its parent's (the frame's) inside, or a plain one while
// the parent has none yet.
int DrawingWidth(const wxWindow* ribbon)
{
    const int width = ribbon->GetParent() ? ribbon->GetParent()->GetClientSize().x : 1024;
    return width < 50 ? 1024 : width;
}

// Colours the look leaves at CLR_DEFAULT keep the theme's.
void SetLookColours(wxWindow* w, Colour text, Colour back)
{
    if (text != CLR_DEFAULT) w->SetForegroundColour(ToWx(text));
    if (back != CLR_DEFAULT) w->SetBackgroundColour(ToWx(back));
}

wxFont LabelFont(const CString& face, int height)
{
    if (height == 0) return KitFont();
    return wxFont(wxFontInfo(PointsOfPixels(height < 0 ? -height : height)).FaceName(ToWx(MapFontName(face))));
}

wxBitmap Swatch(Colour c)
{
    wxBitmap bmp(16, 16);
    wxMemoryDC dc(bmp);
    dc.SetBackground(wxBrush(ToWx(c)));
    dc.Clear();
    dc.SelectObject(wxNullBitmap);
    return bmp;
}

// A tip that goes when its control is pressed and comes again only when the pointer enters it anew: one
// left up, or given back at once while the pointer still rests on the control, stands over the window the
// press opens (the toolkit shows it again as soon as the tip is set, and a modal window the press opens
// keeps it there).
void SetPressedAwayTip(wxWindow* w, const wxString& tip)
{
    w->SetToolTip(tip);
    w->Bind(wxEVT_LEFT_DOWN, [w](wxMouseEvent& e) {
        e.Skip();
        w->UnsetToolTip();
    });
    w->Bind(wxEVT_ENTER_WINDOW, [w, tip](wxMouseEvent& e) {
        e.Skip();
        if (!w->GetToolTip()) w->SetToolTip(tip);
    });
}

class Builder {
public:
    Builder(RibbonBar& bar, std::multimap<RibbonElement*, wxWindow*>& controls) : m_bar(bar), m_controls(controls) {}

    // Adds the drawn control of one element to the sizer.
    void Add(wxWindow* parent, wxSizer* sizer, RibbonElement* e, bool small, int align = wxALIGN_CENTER_VERTICAL)
    {
        if (!e || !e->IsVisible()) return;
        wxWindow* w = nullptr;
        wxSizer* extra = nullptr;
        if (auto* sep = dynamic_cast<RibbonSeparator*>(e)) {
            w = new wxStaticLine(parent, wxID_ANY, wxDefaultPosition,
                                 sep->IsHorizontal() ? wxSize(40, 2) : wxSize(2, 60),
                                 sep->IsHorizontal() ? wxLI_HORIZONTAL : wxLI_VERTICAL);
        } else if (auto* group = dynamic_cast<RibbonButtonsGroup*>(e)) {
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            for (const auto& b : group->GetButtons()) Add(parent, row, b.get(), true);
            sizer->Add(row, 0, align | wxALL, 2);
            return;
        } else if (auto* slider = dynamic_cast<RibbonSlider*>(e)) {
            int lo = std::min(slider->GetRangeMin(), slider->GetRangeMax());
            int hi = std::max(slider->GetRangeMin(), slider->GetRangeMax());
            auto* s = new wxSlider(parent, wxID_ANY, std::clamp(slider->GetPos(), lo, hi), lo, hi, wxDefaultPosition,
                                   wxSize(std::max(40, slider->GetWidth()), -1));
            s->Bind(wxEVT_SLIDER, [slider](wxCommandEvent& ev) {
                slider->SetPos(ev.GetInt());
                slider->Click();
            });
            w = s;
        } else if (auto* progress = dynamic_cast<RibbonProgressBar*>(e)) {
            int range = std::max(1, progress->GetRangeMax() - progress->GetRangeMin());
            auto* g = new wxGauge(parent, wxID_ANY, range, wxDefaultPosition,
                                  wxSize(std::max(20, progress->GetWidth()), std::max(8, progress->GetHeight() / 2)));
            if (progress->IsInfiniteMode()) g->Pulse();
            else g->SetValue(std::clamp(progress->GetPos() - progress->GetRangeMin(), 0, range));
            w = g;
        } else if (auto* combo = dynamic_cast<RibbonComboBox*>(e)) {
            extra = Labelled(parent, combo->GetText());
            wxArrayString items;
            for (int i = 0; i < combo->GetCount(); ++i) items.Add(ToWx(combo->GetItem(i)));
            auto* c = new wxComboBox(parent, wxID_ANY, ToWx(combo->GetEditText()), wxDefaultPosition,
                                     wxSize(std::max(60, combo->GetWidth()), -1), items,
                                     combo->HasEditBox() ? 0 : wxCB_READONLY);
            if (combo->GetCurSel() >= 0) c->SetSelection(combo->GetCurSel());
            c->Bind(wxEVT_COMBOBOX, [combo](wxCommandEvent& ev) { combo->Choose(ev.GetSelection()); });
            w = c;
        } else if (auto* edit = dynamic_cast<RibbonEdit*>(e)) {
            extra = Labelled(parent, edit->GetText());
            wxSize size(std::max(40, edit->GetWidth()), -1);
            if (edit->IsSearchMode()) {
                auto* s = new wxSearchCtrl(parent, wxID_ANY, ToWx(edit->GetEditText()), wxDefaultPosition, size);
                s->Bind(wxEVT_SEARCH, [edit](wxCommandEvent& ev) { edit->Type(FromWx(ev.GetString())); });
                w = s;
            } else if (edit->HasSpinButtons()) {
                // GTK's spin button needs its own width for the arrows.
                auto* s = new wxSpinCtrl(parent, wxID_ANY, ToWx(edit->GetEditText()), wxDefaultPosition, wxDefaultSize,
                                         wxSP_ARROW_KEYS, edit->GetSpinMin(), edit->GetSpinMax(), edit->GetSpinMin());
                s->Bind(wxEVT_SPINCTRL,
                        [edit](wxSpinEvent& ev) { edit->Type(CString::Formatted(L"%d", ev.GetPosition())); });
                w = s;
            } else {
                auto* t = new wxTextCtrl(parent, wxID_ANY, ToWx(edit->GetEditText()), wxDefaultPosition, size,
                                         wxTE_PROCESS_ENTER);
                t->Bind(wxEVT_TEXT_ENTER, [edit](wxCommandEvent& ev) { edit->Type(FromWx(ev.GetString())); });
                w = t;
            }
        } else if (auto* label = dynamic_cast<RibbonLabel*>(e)) {
            w = new wxStaticText(parent, wxID_ANY, ToWx(label->GetText()));
        } else if (auto* radio = dynamic_cast<RibbonRadioButton*>(e)) {
            auto* r = new wxRadioButton(parent, wxID_ANY, ToWx(radio->GetText()));
            r->SetValue(radio->IsChecked());
            r->Bind(wxEVT_RADIOBUTTON, [radio](wxCommandEvent&) { radio->Click(); });
            w = r;
        } else if (auto* check = dynamic_cast<RibbonCheckBox*>(e)) {
            auto* c = new wxCheckBox(parent, wxID_ANY, ToWx(check->GetText()));
            c->SetValue(check->IsChecked());
            c->Bind(wxEVT_CHECKBOX, [check](wxCommandEvent&) { check->Click(); });
            w = c;
        } else if (auto* link = dynamic_cast<RibbonHyperlink*>(e)) {
            auto* h = new wxHyperlinkCtrl(parent, wxID_ANY, ToWx(link->GetText()),
                                          link->GetLink().IsEmpty() ? wxString(wxT(" ")) : ToWx(link->GetLink()));
            h->Bind(wxEVT_HYPERLINK, [link](wxHyperlinkEvent&) { link->Click(); });
            w = h;
        } else if (auto* button = dynamic_cast<RibbonButton*>(e)) {
            w = MakeButton(parent, button, small);
        }
        if (!w) return;
        w->SetFont(KitFont());
        if (!e->GetToolTipText().IsEmpty()) SetPressedAwayTip(w, ToWx(e->GetToolTipText()));
        w->Enable(e->IsEnabled());
        w->Bind(wxEVT_RIGHT_UP, [this, e](wxMouseEvent& ev) {
            wxPoint p = static_cast<wxWindow*>(ev.GetEventObject())->ClientToScreen(ev.GetPosition());
            m_bar.ShowContextMenu(Point{p.x, p.y}, e);
        });
        m_controls.emplace(e, w);
        if (extra) {
            extra->Add(w, 0, wxALIGN_CENTER_VERTICAL);
            sizer->Add(extra, 0, align | wxALL, 2);
        } else {
            sizer->Add(w, 0, align | wxALL, 2);
        }
    }

private:
    static wxSizer* Labelled(wxWindow* parent, const CString& caption)
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        if (!caption.IsEmpty()) {
            auto* t = new wxStaticText(parent, wxID_ANY, ToWx(caption));
            t->SetFont(KitFont());
            row->Add(t, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
        }
        return row;
    }

    wxWindow* MakeButton(wxWindow* parent, RibbonButton* button, bool small)
    {
        bool large = !small && !button->IsQATMode() && button->GetImageIndex(true) >= 0;
        const Picture* picture = button->GetImage(large);
        CString caption = button->IsQATMode() && picture ? CString() : button->GetText();
        // A button class may break its label into lines and give the text its own size.
        RibbonLabelLayout layout;
        const RibbonTextMeasure measure = [parent](const CString& text) {
            const wxSize extent = parent->GetTextExtent(ToWx(text));
            return Size{extent.x, extent.y};
        };
        const bool ownLayout = !button->IsQATMode() && button->LayoutLabel(measure, large, layout);
        if (ownLayout) {
            caption.Empty();
            for (size_t i = 0; i < layout.lines.size(); ++i) caption += (i ? L"\n" : L"") + layout.lines[i];
        }
        if (!button->GetSubItems().empty()) caption += L" ▾";
        auto* b = new wxButton(parent, wxID_ANY, ToWx(caption), wxDefaultPosition, wxDefaultSize,
                               wxBU_EXACTFIT | wxBORDER_NONE);
        if (picture) {
            b->SetBitmap(ToWxBitmap(*picture));
            b->SetBitmapPosition(large ? wxTOP : wxLEFT);
        } else if (auto* colour = dynamic_cast<RibbonColorButton*>(button)) {
            b->SetBitmap(Swatch(colour->GetColor()));
        }
        if (ownLayout) {
            const wxSize best = b->GetBestSize();
            const int imageHeight = large && picture ? picture->height : 0;
            b->SetMinSize(
                wxSize(std::max(best.x, layout.textSize.cx), std::max(best.y, imageHeight + layout.textSize.cy)));
        }
        b->SetBackgroundColour(BarBack());
        b->Bind(wxEVT_BUTTON, [button](wxCommandEvent&) { button->Click(); });
        return b;
    }

    RibbonBar& m_bar;
    std::multimap<RibbonElement*, wxWindow*>& m_controls;
};

// The application button, drawn by the kit: the main button's shown picture (at most 32 pixels
// high) with the caption beside it, a frame under the mouse. Each paint asks the model for the
// shown picture, so a new main-button colour of the look shows at the next paint; the bitmap is
// converted again only when the model made the picture again. A click is the button's command.
class MainButtonPeer : public wxControl {
public:
    MainButtonPeer(wxWindow* parent, const RibbonMainButton& button, const wxString& caption)
        : wxControl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), m_button(button)
    {
        SetLabel(caption);
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
        Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& e) {
            m_hover = true;
            Refresh();
            e.Skip();
        });
        Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
            m_hover = false;
            m_pressed = false;
            Refresh();
            e.Skip();
        });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
            m_pressed = true;
            e.Skip();
        });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
            const bool click = m_pressed && GetClientRect().Contains(e.GetPosition());
            m_pressed = false;
            if (!click) return;
            wxCommandEvent command(wxEVT_BUTTON, GetId());
            command.SetEventObject(this);
            ProcessWindowEvent(command);
        });
    }

    // After a menu it opened: the menu took the pointer, so the leaving went unseen; the button is drawn
    // as the pointer stands now.
    void MenuClosed()
    {
        m_pressed = false;
        m_hover = GetScreenRect().Contains(wxGetMousePosition());
        Refresh();
    }

protected:
    wxSize DoGetBestSize() const override
    {
        const wxBitmap& bitmap = Bitmap();
        wxClientDC dc(const_cast<MainButtonPeer*>(this));
        dc.SetFont(GetFont());
        const wxSize text = GetLabel().IsEmpty() ? wxSize(0, 0) : dc.GetTextExtent(GetLabel());
        const int gap = bitmap.IsOk() && text.x > 0 ? kGap : 0;
        const int w = (bitmap.IsOk() ? bitmap.GetWidth() : 0) + gap + text.x + 2 * kPad;
        const int h = std::max(bitmap.IsOk() ? bitmap.GetHeight() : 0, text.y) + 2 * kPad;
        return wxSize(w, h);
    }

private:
    static constexpr int kPad = 4;
    static constexpr int kGap = 4;

    const wxBitmap& Bitmap() const
    {
        const Picture& picture = m_button.GetShownPicture();
        if (m_madeFor != m_button.GetShownPictureVersion()) {
            m_madeFor = m_button.GetShownPictureVersion();
            m_bitmap = wxBitmap();
            if (!picture.IsEmpty()) {
                wxImage image = ToWxImage(picture);
                if (image.GetHeight() > 32)
                    image.Rescale(32 * image.GetWidth() / image.GetHeight(), 32, wxIMAGE_QUALITY_HIGH);
                m_bitmap = wxBitmap(image);
            }
        }
        return m_bitmap;
    }

    void Paint()
    {
        wxAutoBufferedPaintDC dc(this);
        const wxSize size = GetClientSize();
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        if (m_hover) {
            dc.SetPen(wxPen(wxColour(150, 170, 200)));
            dc.SetBrush(wxBrush(wxColour(226, 234, 246)));
            dc.DrawRoundedRectangle(0, 0, size.x, size.y, 3);
        }
        int x = kPad;
        const wxBitmap& bitmap = Bitmap();
        if (bitmap.IsOk()) {
            dc.DrawBitmap(bitmap, x, (size.y - bitmap.GetHeight()) / 2, true);
            x += bitmap.GetWidth() + kGap;
        }
        if (!GetLabel().IsEmpty()) {
            dc.SetFont(GetFont());
            dc.SetTextForeground(GetForegroundColour());
            const wxSize text = dc.GetTextExtent(GetLabel());
            drawn::Note(dc, GetLabel(), Rect{x, 0, size.x, size.y});
            dc.DrawText(GetLabel(), x, (size.y - text.y) / 2);
        }
    }

    const RibbonMainButton& m_button;
    mutable wxBitmap m_bitmap;
    mutable int m_madeFor = -1;
    bool m_hover = false;
    bool m_pressed = false;
};

}  // namespace

struct RibbonBar::Drawing {
    std::multimap<RibbonElement*, wxWindow*> controls;
    // The active category's panels drawn as one menu button each.
    std::vector<RibbonPanel*> collapsedPanels;
    // The categories' tabs, in category order.
    std::vector<wxWindow*> tabs;
    // What the active category's panels were drawn for: the width they had, each panel's width drawn
    // large and (when they did not fit) small, and the form each panel took.
    int width = 0;
    std::vector<int> largeWidths;
    std::vector<int> smallWidths;
    std::vector<RibbonPanelMode> modes;

    void Clear();

    // The steps of a redraw into the bar's panel, in the order RibbonBar::Redraw runs them: the main
    // button, the quick-access bar, the categories' tabs (the top row), the active category's panels
    // (the body). Each puts the controls it draws into the drawing.
    static void AddMainButton(RibbonBar& bar, wxPanel* panel, wxSizer* top);
    static void AddQuickAccess(RibbonBar& bar, wxPanel* panel, Builder& builder, wxSizer* row);
    static void AddTabs(RibbonBar& bar, wxPanel* panel, wxSizer* top);
    static void AddActiveCategory(RibbonBar& bar, wxPanel* panel, Builder& builder, wxSizer* column);
    // The category's panels, each in its mode (large where `modes` gives none); their drawn widths into
    // `widths` when given.
    static wxBoxSizer* BuildPanels(RibbonBar& bar, wxPanel* panel, Builder& builder, RibbonCategory* category,
                                   const std::vector<RibbonPanelMode>& modes, std::vector<int>* widths);
    // Throws a measured drawing away: its controls first, then the sizer.
    void Discard(wxBoxSizer* body);
};

RibbonBar::RibbonBar(bool replaceFrameCaption) : Window(0), m_replaceCaption(replaceFrameCaption) {}

RibbonBar::~RibbonBar() = default;

wxWindow* RibbonBar::BuildPeer(wxWindow* parentPeer)
{
    auto* panel = new wxPanel(parentPeer, wxID_ANY);
    panel->SetBackgroundColour(BarBack());
    panel->Bind(wxEVT_PAINT, [panel](wxPaintEvent&) {
        wxPaintDC dc(panel);
        const int width = panel->GetClientSize().x;
        for (const auto& [y, colour] : GetLook().RibbonBarLines()) {
            dc.SetPen(wxPen(ToWx(colour)));
            dc.DrawLine(0, y, width, y);
        }
    });
    panel->SetFont(LabelFont(m_fontFace, m_fontHeight));
    m_drawing = std::make_unique<Drawing>();
    // Drawn once the current event is handled, as RecalcLayout draws: the changes the frame makes to the
    // ribbon before then (its commands enabled or not) come with this drawing, not with a second one.
    // A drawing made again looks as before, but its controls take the pointer only once the toolkit has
    // placed them: a click meanwhile, on a ribbon that looks ready, would go to none of them.
    m_rebuildPending = true;
    panel->CallAfter([this] {
        m_rebuildPending = false;
        Redraw();
    });
    // The panels take the form the ribbon's final width allows, not the one of the frame's first size:
    // drawn again when a new width calls for other forms.
    panel->Bind(wxEVT_SIZE, [this, panel](wxSizeEvent& e) {
        e.Skip();
        RibbonCategory* active = GetActiveCategory();
        if (!m_drawing || !active || m_minimized || m_drawing->largeWidths.empty()) return;
        const int width = DrawingWidth(panel);
        if (width == m_drawing->width) return;
        int total = 0;
        for (int w : m_drawing->largeWidths) total += w;
        const std::vector<RibbonPanelMode> allLarge(m_drawing->largeWidths.size(), RibbonPanelMode::Large);
        if (total <= width) {
            if (m_drawing->modes != allLarge) RecalcLayout();
        } else if (m_drawing->smallWidths.empty() ||
                   active->PanelModesAt(width, m_drawing->largeWidths, m_drawing->smallWidths) != m_drawing->modes) {
            RecalcLayout();
        }
    });
    panel->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& ev) {
        wxPoint p = GetPeer()->ClientToScreen(ev.GetPosition());
        ShowContextMenu(Point{p.x, p.y}, nullptr);
    });
    return panel;
}

void RibbonBar::SetLabelFont(const CString& face, int height)
{
    m_fontFace = face;
    m_fontHeight = height;
    if (wxWindow* w = GetPeer()) {
        w->SetFont(LabelFont(face, height));
        RecalcLayout();
    }
}

void RibbonBar::RecalcLayout()
{
    // The drawing is rebuilt once the current event is handled: a click may change the ribbon
    // while the clicked control is still in its own handler.
    if (!GetPeer() || m_rebuildPending) return;
    m_rebuildPending = true;
    GetPeer()->CallAfter([this] {
        m_rebuildPending = false;
        Redraw();
    });
}

void RibbonBar::Drawing::Clear()
{
    controls.clear();
    collapsedPanels.clear();
    tabs.clear();
    width = 0;
    largeWidths.clear();
    smallWidths.clear();
    modes.clear();
}

void RibbonBar::Drawing::AddMainButton(RibbonBar& bar, wxPanel* panel, wxSizer* top)
{
    if (!bar.m_mainButton) return;
    CString caption = bar.m_mainCategory ? bar.m_mainCategory->GetName() : bar.m_mainButton->GetText();
    auto* b = new MainButtonPeer(panel, *bar.m_mainButton, ToWx(caption));
    b->SetFont(KitFont(9, true));
    b->InvalidateBestSize();
    if (!bar.m_mainButton->GetToolTipText().IsEmpty()) SetPressedAwayTip(b, ToWx(bar.m_mainButton->GetToolTipText()));
    b->Bind(wxEVT_BUTTON, [&bar, b](wxCommandEvent&) {
        // The application menu: the main panel's elements and the recent-files heading.
        if (!bar.m_mainCategory || bar.m_mainCategory->GetPanelCount() == 0) return;
        RibbonPanel* main = bar.m_mainCategory->GetPanel(0);
        Menu menu;
        for (int i = 0; i < main->GetCount(); ++i) {
            RibbonElement* e = main->GetElement(i);
            if (dynamic_cast<RibbonSeparator*>(e)) menu.AppendSeparator();
            else menu.AppendMenu(MF_STRING, static_cast<int>(e->GetID()), e->GetText());
        }
        if (main->HasRecentFilesList()) {
            menu.AppendSeparator();
            menu.AppendMenu(MF_STRING, 0, main->GetRecentFilesLabel());
        }
        // Dropped under the button, as a menu of the bar is.
        const wxPoint p = b->ClientToScreen(wxPoint(0, b->GetSize().y));
        const int chosen = menu.Track(Point{p.x, p.y});
        b->MenuClosed();
        if (chosen != 0) bar.OnCommand(chosen);
    });
    bar.m_drawing->controls.emplace(bar.m_mainButton, b);
    top->Add(b, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
}

void RibbonBar::Drawing::AddQuickAccess(RibbonBar& bar, wxPanel* panel, Builder& builder, wxSizer* row)
{
    for (const auto& q : bar.m_qatElements) builder.Add(panel, row, q.get(), true);
    // The customising menu lists the default commands; without one it would open empty.
    const auto& defaults = bar.m_qatDefault.Commands();
    if (std::none_of(defaults.begin(), defaults.end(),
                     [&bar](const auto& c) { return bar.FindByID(c.first) != nullptr; }))
        return;
    auto* more =
        new wxButton(panel, wxID_ANY, wxT("▾"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE);
    more->SetToolTip(wxString(L"自定义快速访问工具栏"));
    more->Bind(wxEVT_BUTTON, [&bar, more](wxCommandEvent&) {
        wxPoint p = more->ClientToScreen(wxPoint(0, more->GetSize().y));
        bar.ShowQATMenu(Point{p.x, p.y}, nullptr);
    });
    row->Add(more, 0, wxALIGN_CENTER_VERTICAL);
}

void RibbonBar::Drawing::AddTabs(RibbonBar& bar, wxPanel* panel, wxSizer* top)
{
    for (int i = 0; i < bar.GetCategoryCount(); ++i) {
        RibbonCategory* category = bar.GetCategory(i);
        auto choose = [&bar, category] {
            bar.GetPeer()->CallAfter([&bar, category] { bar.SetActiveCategory(category); });
        };
        wxWindow* tab = nullptr;
        if (GetLook().FlatRibbonTabs()) {
            // The look draws no tab shape: the caption alone on the bar, a click choosing it (a
            // generic text has a window of its own, so it takes the click).
            auto* text = new wxGenericStaticText(panel, wxID_ANY, ToWx(category->GetName()));
            text->Bind(wxEVT_LEFT_UP, [choose](wxMouseEvent&) { choose(); });
            tab = text;
        } else {
            auto* toggle = new wxToggleButton(panel, wxID_ANY, ToWx(category->GetName()), wxDefaultPosition,
                                              wxDefaultSize, wxBU_EXACTFIT);
            toggle->SetValue(i == bar.m_active);
            toggle->Bind(wxEVT_TOGGLEBUTTON, [choose](wxCommandEvent&) { choose(); });
            tab = toggle;
        }
        tab->SetFont(KitFont(10, i == bar.m_active));
        SetLookColours(tab, i == bar.m_active ? GetLook().RibbonActiveTabText() : GetLook().RibbonTabText(),
                       CLR_DEFAULT);
        bar.m_drawing->tabs.push_back(tab);
        top->Add(tab, 0, wxALIGN_BOTTOM | wxLEFT | wxRIGHT | wxTOP, GetLook().FlatRibbonTabs() ? 8 : 3);
    }
}

wxBoxSizer* RibbonBar::Drawing::BuildPanels(RibbonBar& bar, wxPanel* panel, Builder& builder, RibbonCategory* category,
                                            const std::vector<RibbonPanelMode>& modes, std::vector<int>* widths)
{
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    for (int p = 0; p < category->GetPanelCount(); ++p) {
        RibbonPanel* rp = category->GetPanel(p);
        const RibbonPanelMode mode = static_cast<size_t>(p) < modes.size() ? modes[p] : RibbonPanelMode::Large;
        auto* box = new wxBoxSizer(wxVERTICAL);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        if (mode == RibbonPanelMode::Collapsed) {
            // A collapsed panel is one button that opens the panel's commands as a menu.
            auto* b = new wxButton(panel, wxID_ANY, ToWx(rp->GetName()) + wxT(" ▾"), wxDefaultPosition, wxDefaultSize,
                                   wxBU_EXACTFIT);
            if (!rp->GetIcon().IsEmpty()) {
                wxImage icon = ToWxImage(rp->GetIcon());
                icon.Rescale(32, 32, wxIMAGE_QUALITY_HIGH);
                b->SetBitmap(wxBitmap(icon));
                b->SetBitmapPosition(wxTOP);
            }
            b->Bind(wxEVT_BUTTON, [&bar, rp](wxCommandEvent&) {
                Menu menu;
                for (int i = 0; i < rp->GetCount(); ++i) {
                    RibbonElement* e = rp->GetElement(i);
                    if (e->GetID() != 0) menu.AppendMenu(MF_STRING, static_cast<int>(e->GetID()), e->GetText());
                }
                int chosen = menu.Track(Point{0, 0});
                if (chosen != 0) bar.OnCommand(chosen);
            });
            row->Add(b, 0, wxALL, 2);
        } else if (mode == RibbonPanelMode::Small) {
            // Small buttons, picture left of the label, three to a column.
            wxBoxSizer* stack = nullptr;
            for (int i = 0; i < rp->GetCount(); ++i) {
                if (i % 3 == 0) {
                    stack = new wxBoxSizer(wxVERTICAL);
                    row->Add(stack, 0, wxALIGN_CENTER_VERTICAL);
                }
                builder.Add(panel, stack, rp->GetElement(i), true, wxALIGN_LEFT);
            }
        } else {
            for (int i = 0; i < rp->GetCount(); ++i) builder.Add(panel, row, rp->GetElement(i), false);
        }
        box->Add(row, 1, wxEXPAND);
        auto* caption = new wxStaticText(panel, wxID_ANY, ToWx(rp->GetName()), wxDefaultPosition, wxDefaultSize,
                                         wxALIGN_CENTRE_HORIZONTAL);
        caption->SetFont(KitFont(9));
        SetLookColours(caption, GetLook().RibbonPanelCaptionText(), GetLook().RibbonPanelCaptionBack());
        box->Add(caption, 0, wxEXPAND | wxBOTTOM, 2);
        body->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
        body->Add(new wxStaticLine(panel, wxID_ANY, wxDefaultPosition, wxSize(1, 70), wxLI_VERTICAL), 0,
                  wxEXPAND | wxTOP | wxBOTTOM, 4);
        if (widths) widths->push_back(box->GetMinSize().x + 9);
    }
    return body;
}

void RibbonBar::Drawing::Discard(wxBoxSizer* body)
{
    std::vector<wxWindow*> drawn;
    std::function<void(wxSizer*)> collect = [&](wxSizer* sz) {
        for (wxSizerItem* it : sz->GetChildren()) {
            if (it->IsWindow()) drawn.push_back(it->GetWindow());
            else if (it->IsSizer()) collect(it->GetSizer());
        }
    };
    collect(body);
    for (auto it = controls.begin(); it != controls.end();) {
        if (std::find(drawn.begin(), drawn.end(), it->second) != drawn.end()) it = controls.erase(it);
        else ++it;
    }
    delete body;
    for (wxWindow* w : drawn) w->Destroy();
}

void RibbonBar::Drawing::AddActiveCategory(RibbonBar& bar, wxPanel* panel, Builder& builder, wxSizer* column)
{
    RibbonCategory* active = bar.GetActiveCategory();
    if (!active || bar.m_minimized) return;
    const int width = DrawingWidth(panel);
    // Drawn once large and measured; when the panels do not fit, drawn small and measured too,
    // then drawn for good with each panel as the category's rule says.
    const std::vector<RibbonPanelMode> allLarge(static_cast<size_t>(active->GetPanelCount()), RibbonPanelMode::Large);
    std::vector<int> largeWidths;
    wxBoxSizer* body = BuildPanels(bar, panel, builder, active, allLarge, &largeWidths);
    int total = 0;
    for (int w : largeWidths) total += w;
    std::vector<int> smallWidths;
    std::vector<RibbonPanelMode> modes = allLarge;
    if (total > width) {
        bar.m_drawing->Discard(body);
        body = BuildPanels(bar, panel, builder, active,
                           std::vector<RibbonPanelMode>(allLarge.size(), RibbonPanelMode::Small), &smallWidths);
        bar.m_drawing->Discard(body);
        modes = active->PanelModesAt(width, largeWidths, smallWidths);
        body = BuildPanels(bar, panel, builder, active, modes, nullptr);
        for (size_t p = 0; p < modes.size(); ++p)
            if (modes[p] == RibbonPanelMode::Collapsed)
                bar.m_drawing->collapsedPanels.push_back(active->GetPanel(static_cast<int>(p)));
    }
    bar.m_drawing->width = width;
    bar.m_drawing->largeWidths = std::move(largeWidths);
    bar.m_drawing->smallWidths = std::move(smallWidths);
    bar.m_drawing->modes = std::move(modes);
    column->Add(body, 0, wxEXPAND | wxTOP, 2);
}

void RibbonBar::Redraw()
{
    auto* panel = dynamic_cast<wxPanel*>(GetPeer());
    if (!panel) return;
    if (!m_drawing) m_drawing = std::make_unique<Drawing>();
    panel->Freeze();
    panel->DestroyChildren();
    m_drawing->Clear();
    Builder builder(*this, m_drawing->controls);

    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    Drawing::AddMainButton(*this, panel, top);
    if (!m_qatBelow) {
        Drawing::AddQuickAccess(*this, panel, builder, top);
        top->AddSpacer(12);
    }
    Drawing::AddTabs(*this, panel, top);
    top->AddStretchSpacer();
    for (const auto& t : m_tabElements) builder.Add(panel, top, t.get(), true);
    column->Add(top, 0, wxEXPAND);

    Drawing::AddActiveCategory(*this, panel, builder, column);
    if (m_qatBelow) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        Drawing::AddQuickAccess(*this, panel, builder, row);
        column->Add(row, 0, wxEXPAND | wxALL, 2);
    }
    panel->SetSizer(column, true);
    panel->Layout();
    panel->SetMinSize(column->GetMinSize());
    panel->Thaw();
    if (auto* frame = dynamic_cast<Frame*>(GetParent())) frame->RecalcLayout();
}

namespace {

Rect ScreenRectOf(const wxWindow* w)
{
    if (!w || !w->IsShownOnScreen()) return Rect{};
    const wxRect r = w->GetScreenRect();
    return Rect{r.x, r.y, r.x + r.width, r.y + r.height};
}

}  // namespace

Rect RibbonBar::GetScreenRect(unsigned id, bool qat) const
{
    if (!m_drawing) return Rect{};
    for (const auto& [e, w] : m_drawing->controls)
        if (e->GetID() == id && e->IsQATMode() == qat) return ScreenRectOf(w);
    return Rect{};
}

Rect RibbonBar::GetTabScreenRect(int category) const
{
    if (!m_drawing || category < 0 || static_cast<size_t>(category) >= m_drawing->tabs.size()) return Rect{};
    return ScreenRectOf(m_drawing->tabs[static_cast<size_t>(category)]);
}

bool RibbonBar::ClickOnScreen(unsigned id, bool qat)
{
    if (!m_drawing) return false;
    for (auto& entry : m_drawing->controls) {
        RibbonElement* e = entry.first;
        if (e->GetID() != id || e->IsQATMode() != qat) continue;
        wxWindow* w = entry.second;
        wxEventType type = wxEVT_NULL;
        if (dynamic_cast<wxButton*>(w)) type = wxEVT_BUTTON;
        else if (dynamic_cast<wxCheckBox*>(w)) type = wxEVT_CHECKBOX;
        else if (dynamic_cast<wxRadioButton*>(w)) type = wxEVT_RADIOBUTTON;
        if (type == wxEVT_NULL) continue;
        wxCommandEvent click(type, w->GetId());
        click.SetEventObject(w);
        w->ProcessWindowEvent(click);
        return true;
    }
    // In a collapsed panel the command is chosen from the panel's menu, which comes to the same.
    if (qat) return false;
    for (RibbonPanel* panel : m_drawing->collapsedPanels) {
        for (int i = 0; i < panel->GetCount(); ++i) {
            if (panel->GetElement(i)->GetID() != id) continue;
            OnCommand(static_cast<int>(id));
            return true;
        }
    }
    return false;
}

}  // namespace uikit

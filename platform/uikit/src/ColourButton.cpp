/*
 * A button with a colour swatch that drops a palette of cells and, when it has a label, a button
 * for further colours. Click opens or closes the palette; a pressed cell or the further button
 * calls back into the owner, which closes the palette and passes the result to Choose. The
 * rectangle functions serve painting, hit testing and placement alike, in the popup's coordinates.
 * The popup is built at the first opening with a peer and afterwards only hidden and shown.
 */
#include "uikit/ColourButton.h"

#include <algorithm>
#include <cmath>

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include "UiState.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"

namespace uikit {

namespace {

// The palette's geometry: cells of 16 pixels on an 18-pixel pitch, 2 pixels inside the popup's frame
// (drawn over its edge with the drag width), the button for further colours below on a row of its own.
constexpr int kCell = 16;
constexpr int kPitch = 18;
constexpr int kMarginPastFrame = 2;
constexpr int kOtherGap = 4;
constexpr int kOtherHeight = 24;
constexpr int kOtherId = 1;
constexpr Colour kCellFrame = Rgb(128, 128, 128);
constexpr Colour kChosenFrame = Rgb(0, 0, 0);
// The colour shown beside the caption.
constexpr int kSwatchWidth = 16;
constexpr int kSwatchHeight = 10;

// Takes the hue in degrees and the other two from 0 to 1. Hue 30 at full saturation and value
// gives h = 0.5 and x = 0.5, so the result is 255, 128, 0. Hue 0 with saturation 0.35 gives c =
// 0.35 and m = 0.65, so 255, 166, 166.
Colour FromHsv(double hue, double saturation, double value)
{
    const double c = value * saturation;
    // The outer wrap brings 360 degrees back to 0, keeping h below 6.
    const double h = std::fmod(hue / 60.0, 6.0);
    const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    if (h < 1) r = c, g = x;
    else if (h < 2) r = x, g = c;
    else if (h < 3) g = c, b = x;
    else if (h < 4) g = x, b = c;
    else if (h < 5) r = x, b = c;
    else r = c, b = x;
    const double m = value - c;
    auto byte = [m](double v) { return static_cast<int>(std::lround((v + m) * 255)); };
    return Rgb(byte(r), byte(g), byte(b));
}

wxBitmap Swatch(Colour colour)
{
    wxBitmap bitmap(kSwatchWidth, kSwatchHeight);
    wxMemoryDC dc(bitmap);
    dc.SetPen(wxPen(ToWx(kCellFrame)));
    // The automatic colour has no fill, so the cleared white shows inside the frame.
    dc.SetBrush(colour == ColourButton::kAutomatic ? *wxTRANSPARENT_BRUSH : wxBrush(ToWx(colour)));
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.DrawRectangle(0, 0, kSwatchWidth, kSwatchHeight);
    // The bitmap must leave the DC before it is used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

int Margin() { return GetScreenMetrics().dragWidth + kMarginPastFrame; }

}  // namespace

// The cells of the palette on screen: painted from the button's state; a press on a cell picks it.
class PaletteCells : public Window {
public:
    PaletteCells(ColourButton& owner, Point origin) : m_owner(owner), m_origin(origin) {}

protected:
    wxWindow* BuildPeer(wxWindow* parentPeer) override
    {
        auto* w = new wxWindow(parentPeer, wxID_ANY);
        w->SetBackgroundStyle(wxBG_STYLE_PAINT);
        w->Bind(wxEVT_PAINT, [this, w](wxPaintEvent&) {
            wxPaintDC dc(w);
            dc.SetBackground(wxBrush(w->GetParent()->GetBackgroundColour()));
            dc.Clear();
            const std::vector<Colour>& colours = m_owner.GetPalette();
            for (int i = 0; i < static_cast<int>(colours.size()); ++i) {
                const Rect r = Local(m_owner.GetPaletteCellRect(i));
                // The frame goes by colour, not by index, so equal colours in the palette are all
                // marked as chosen.
                dc.SetPen(
                    wxPen(ToWx(colours[static_cast<size_t>(i)] == m_owner.GetColour() ? kChosenFrame : kCellFrame)));
                dc.SetBrush(wxBrush(ToWx(colours[static_cast<size_t>(i)])));
                dc.DrawRectangle(r.left, r.top, r.Width(), r.Height());
            }
        });
        w->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
            const Point at{e.GetX() + m_origin.x, e.GetY() + m_origin.y};
            // A press in the gap between cells matches no rectangle and picks nothing.
            for (int i = 0; i < static_cast<int>(m_owner.GetPalette().size()); ++i)
                if (m_owner.GetPaletteCellRect(i).Contains(at)) {
                    m_owner.PickPaletteColour(i);
                    // Leaves at once, since the pick has closed the palette and run the owner's
                    // callback.
                    return;
                }
        });
        return w;
    }

private:
    Rect Local(const Rect& r) const
    {
        return Rect{r.left - m_origin.x, r.top - m_origin.y, r.right - m_origin.x, r.bottom - m_origin.y};
    }
    ColourButton& m_owner;
    // Where this window's top left lies in the popup: Local subtracts it for drawing, and the
    // press handler adds it back before comparing with the owner's rectangles.
    Point m_origin;
};

class ColourPalette : public Popup {
public:
    explicit ColourPalette(ColourButton& owner) : m_owner(owner) {}
    std::unique_ptr<PaletteCells> cells;
    std::unique_ptr<Button> other;

    bool OnCommand(int id) override
    {
        if (id != kOtherId) return Popup::OnCommand(id);
        m_owner.ClickOther();
        return true;
    }

protected:
    // An OK does nothing here. Cancel and close go through the owner, so m_open is cleared
    // together with the hiding.
    void OnOK() override {}
    void OnCancel() override { m_owner.ClosePalette(); }
    void OnClose() override { m_owner.ClosePalette(); }

private:
    ColourButton& m_owner;
};

ColourButton::ColourButton(int id, const CString& text) : Button(id, text), m_palette(StandardColours()) {}

ColourButton::~ColourButton()
{
    // The popup's children go before it.
    if (m_popup) {
        m_popup->cells.reset();
        m_popup->other.reset();
    }
    m_popup.reset();
}

const std::vector<Colour>& ColourButton::StandardColours()
{
    static const std::vector<Colour> colours = [] {
        std::vector<Colour> c;
        for (int i = 0; i < kDefaultColumns; ++i) {
            // Runs evenly from 0 for black to 255 for white; dividing by one less than the columns
            // makes the last cell reach 255.
            const int grey = 255 * i / (kDefaultColumns - 1);
            c.push_back(Rgb(grey, grey, grey));
        }
        // The hues stop one step short of 360, which would repeat the red of the first cell.
        for (int i = 0; i < kDefaultColumns; ++i) c.push_back(FromHsv(360.0 * i / kDefaultColumns, 1.0, 1.0));
        for (int i = 0; i < kDefaultColumns; ++i) c.push_back(FromHsv(360.0 * i / kDefaultColumns, 0.35, 1.0));
        return c;
    }();
    return colours;
}

void ColourButton::SetColour(Colour colour)
{
    m_colour = colour;
    if (GetPeer()) SyncPeer();
}

void ColourButton::SetPalette(std::vector<Colour> colours, int columns)
{
    m_palette = std::move(colours);
    // At least one column, because the cell geometry divides by it. A palette set while the popup
    // is closed shows at the next opening, where sizes are computed again.
    m_columns = std::max(1, columns);
}

Rect ColourButton::GetPaletteCellRect(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_palette.size())) return Rect{};
    // With 8 columns, index 9 is column 1 of row 1, 18 pixels right of and below the margin.
    const int left = Margin() + index % m_columns * kPitch, top = Margin() + index / m_columns * kPitch;
    return Rect{left, top, left + kCell, top + kCell};
}

Rect ColourButton::GetOtherButtonRect() const
{
    // An empty rectangle tells the size and opening code that there is no such button.
    if (m_otherLabel.IsEmpty()) return Rect{};
    // Rounds up so a part-filled row counts: 17 colours in 8 columns take 3 rows.
    const int rows = (static_cast<int>(m_palette.size()) + m_columns - 1) / m_columns;
    const int top = Margin() + rows * kPitch + kOtherGap;
    // The gap after the last column is taken off: 8 columns span 8 * 18 - 2 = 142 pixels.
    return Rect{Margin(), top, Margin() + m_columns * kPitch - (kPitch - kCell), top + kOtherHeight};
}

Size ColourButton::GetPaletteSize() const
{
    const int rows = (static_cast<int>(m_palette.size()) + m_columns - 1) / m_columns;
    const Rect other = GetOtherButtonRect();
    const int bottom = other.Width() > 0 ? other.bottom : Margin() + rows * kPitch - (kPitch - kCell);
    return Size{2 * Margin() + m_columns * kPitch - (kPitch - kCell), bottom + Margin()};
}

Window* ColourButton::GetPaletteWindow() const { return m_popup.get(); }

void ColourButton::Click()
{
    if (!m_enabled) return;
    if (m_open) {
        ClosePalette();
        return;
    }
    // Set before the peer check, so without a window the palette still counts as open and
    // PickPaletteColour and ClickOther work.
    m_open = true;
    if (!GetPeer()) return;
    const Size size = GetPaletteSize();
    if (!m_popup) {
        m_popup = std::make_unique<ColourPalette>(*this);
        m_popup->SetAutoClose(true);
        m_popup->SetInitialSize(size);
        m_popup->CreateModeless(this);
        const int border = m_popup->GetBorderWidth();
        // The cells' window starts inside the popup's border, so that offset is its origin.
        m_popup->cells = std::make_unique<PaletteCells>(*this, Point{border, border});
        m_popup->cells->Create(m_popup.get());
        m_popup->cells->ShowWindow(true);
        if (GetOtherButtonRect().Width() > 0) {
            m_popup->other = std::make_unique<Button>(kOtherId, m_otherLabel);
            m_popup->other->Create(m_popup.get());
            m_popup->other->ShowWindow(true);
        }
    }
    // Placed at every opening: the toolkit stretches a top-level window's only child over it.
    const int border = m_popup->GetBorderWidth();
    const Rect other = GetOtherButtonRect();
    // The cells end one pixel above the further button, or above the bottom border when there is
    // none, so they do not cover it.
    m_popup->cells->MoveWindow(
        Rect{border, border, size.cx - border, (other.Width() > 0 ? other.top : size.cy - border) - 1}, false);
    if (m_popup->other) m_popup->other->MoveWindow(other, false);
    const Rect button = GetWindowRect();
    m_popup->MoveWindow(Rect{button.left, button.bottom, button.left + size.cx, button.bottom + size.cy}, false);
    m_popup->PlaceAt(Point{button.left, button.bottom});
    m_popup->ShowWindow(true);
    // A reused popup may still show the old chosen frame, so the cells are painted again from the
    // current colour.
    if (m_popup->cells && m_popup->cells->GetPeer()) m_popup->cells->GetPeer()->Refresh();
}

void ColourButton::ClosePalette()
{
    m_open = false;
    // Hidden, not destroyed, because this can run inside an event handler of the popup's own
    // cells.
    if (m_popup) m_popup->ShowWindow(false);
}

void ColourButton::PickPaletteColour(int index)
{
    // An index counts only while the palette is open; a closed palette or an index out of range
    // changes nothing.
    if (!m_open || index < 0 || index >= static_cast<int>(m_palette.size())) return;
    ClosePalette();
    // The colour is passed by value, so the callback may replace the palette.
    Choose(m_palette[static_cast<size_t>(index)]);
}

void ColourButton::ClickOther()
{
    if (!m_open || m_otherLabel.IsEmpty()) return;
    // The palette goes first: the colour box takes the activation it would close on.
    ClosePalette();
    // The automatic value is not a colour to start from, so the colour box begins at black.
    // Cancelling keeps m_colour.
    Colour colour = m_colour == kAutomatic ? Rgb(0, 0, 0) : m_colour;
    if (ChooseColour(colour)) Choose(colour);
}

void ColourButton::Choose(Colour colour)
{
    // Stored before the callback, which therefore reads the new colour. SetColour called directly
    // does not notify.
    SetColour(colour);
    if (m_onChosen) m_onChosen(colour);
}

wxWindow* ColourButton::BuildPeer(wxWindow* parentPeer)
{
    wxWindow* peer = Button::BuildPeer(parentPeer);
    // The swatch is added only when the base class built a wxButton; another kind of window is
    // left as it is.
    if (auto* native = dynamic_cast<wxButton*>(peer)) native->SetBitmap(Swatch(m_colour), wxLEFT);
    return peer;
}

void ColourButton::SyncPeer()
{
    Button::SyncPeer();
    if (auto* native = dynamic_cast<wxButton*>(GetPeer())) native->SetBitmap(Swatch(m_colour), wxLEFT);
}

}  // namespace uikit

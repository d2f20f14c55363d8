// The kit's painter on a DC: a line of text lands where the DC's label drawing puts it, and the
// extents it keeps for a window's DC follow the DC's font.
#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <vector>

#include "DcPainter.h"
#include "uikit/Application.h"

using namespace uikit;

// The display comes up in FrameOnScreenTest.cpp's environment, shared by this program.

namespace {

// The pixels of a white bitmap of the size with `draw` done on it.
template <class Draw>
std::vector<unsigned char> Drawn(wxSize size, const wxFont& font, Draw draw)
{
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(font);
        dc.SetTextForeground(*wxBLACK);
        draw(dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    return std::vector<unsigned char>(image.GetData(), image.GetData() + size.x * size.y * 3);
}

}  // namespace

TEST(DcPainterOnScreen, ALineOfTextLandsWhereTheLabelDrawingPutsIt)
{
    const wxFont normal = wxFont(wxFontInfo(10));
    const wxFont large = wxFont(wxFontInfo(15).Bold());
    const struct {
        const wchar_t* text;
        Rect room;
        const wxFont& font;
    } cases[] = {
        {L"Ag 2024-03-01", Rect{2, 0, 150, 16}, normal},  // a room of even height
        {L"Ag 2024-03-01", Rect{2, 3, 150, 20}, normal},  // odd
        {L"土建预算 任务", Rect{0, 1, 150, 22}, normal},  // characters of a fallback font
        {L"土建预算 任务", Rect{4, 2, 150, 9}, large},    // lower than the text
        {L"Wy", Rect{10, 5, 60, 44}, large},
        {L"", Rect{0, 0, 60, 20}, normal},
    };
    const wxSize size(160, 50);
    for (const auto& c : cases) {
        const auto ours = Drawn(size, c.font, [&](wxDC& dc) {
            DcPainter painter(dc, Rect{0, 0, size.x, size.y}, Rgb(255, 255, 255), Rgb(0, 0, 0));
            painter.DrawText(c.room, c.text, Rgb(0, 0, 0), false);
        });
        const auto label = Drawn(size, c.font, [&](wxDC& dc) {
            dc.DrawLabel(c.text, wxRect(c.room.left, c.room.top, c.room.Width(), c.room.Height()),
                         wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
        });
        EXPECT_TRUE(ours == label) << wxString(c.text).utf8_str() << " in a room " << c.room.Height() << " high";
    }
}

TEST(DcPainterOnScreen, AWindowsKeptExtentsFollowItsFont)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"extents", wxPoint(100, 100), wxSize(300, 200));
    frame->Show();
    for (int i = 0; i < 20; ++i) PumpEvents();
    {
        wxClientDC dc(frame);
        ASSERT_TRUE(dc.GetWindow());
        const wxFont small = wxFont(wxFontInfo(8));
        wxFont bold = small;
        bold.SetWeight(wxFONTWEIGHT_BOLD);
        const wxFont large = wxFont(wxFontInfo(20));
        DcPainter painter(dc, Rect{0, 0, 300, 200}, Rgb(255, 255, 255), Rgb(0, 0, 0));
        // Each text in each font, measured twice, the font changed on the DC itself in between, and the
        // painter's own bold and back.
        const struct {
            const wxFont* font;  // set on the DC; null: the painter's bold
            const wchar_t* text;
        } cases[] = {
            {&small, L"2024-03-01"},  {&large, L"2024-03-01"}, {&bold, L"2024-03-01"}, {&small, L"2024-03-01"},
            {nullptr, L"2024-03-01"}, {&large, L"土建预算"},   {&small, L"土建预算"},  {&large, L"土建预算"},
        };
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& c : cases) {
                if (c.font) dc.SetFont(*c.font);
                else {
                    dc.SetFont(small);
                    painter.SetBold(true);
                }
                const wxSize expected = dc.GetTextExtent(c.text);
                EXPECT_EQ(painter.GetTextWidth(c.text), expected.x) << wxString(c.text).utf8_str() << " pass " << pass;
                EXPECT_EQ(painter.GetTextHeight(c.text), expected.y) << wxString(c.text).utf8_str() << " pass " << pass;
                if (!c.font) painter.SetBold(false);
            }
    }
    frame->Destroy();
    for (int i = 0; i < 20; ++i) PumpEvents();
}

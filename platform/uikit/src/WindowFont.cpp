// Window fonts: set by the design's face and pixel height, measured by PaintKit.
#include <algorithm>
#include <cmath>
#include <memory>

#include <wx/font.h>
#include <wx/window.h>

#include "EditText.h"
#include "PaintKit/FontTable.h"
#include "PaintKit/Painter.h"
#include "UiState.h"
#include "os/TextCodec.h"
#include "uikit/Controls.h"
#include "uikit/Fitting.h"
#include "uikit/Window.h"

namespace uikit {

namespace {

constexpr int kBoldWeight = 700;

paint::FontSpec ToSpec(const WindowFont& font)
{
    paint::FontSpec spec;
    spec.face = os::text::ToUtf8(std::wstring(font.face.GetString()));
    spec.size = font.pixelHeight;  // the measurer's units are the window's pixels
    spec.bold = font.weight >= kBoldWeight;
    return spec;
}

// Pango's default font map is per thread, so is the measurer.
paint::TextMeasurer& Measurer()
{
    thread_local paint::TextMeasurer measurer;
    return measurer;
}

}  // namespace

int LaidOutLineCount(const WindowFont& font, const CString& text, int width)
{
    paint::FontSpec spec = ToSpec(font);
    double line = Measurer().Height(" ", spec, -1, false);
    double height = Measurer().Height(os::text::ToUtf8(ToPeerText(text)), spec, width, width > 0);
    return std::max(1, static_cast<int>(std::lround(height / line)));
}

wxFont ToWxFont(const WindowFont& font)
{
    wxFontInfo info(PointsOfPixels(font.pixelHeight));
    info.FaceName(wxString::FromUTF8(paint::MapFontName(os::text::ToUtf8(font.face))));
    info.Bold(font.weight >= kBoldWeight).Italic(font.italic);
    return wxFont(info);
}

void Window::SetFont(const CString& face, int pixelHeight, int weight, bool italic, int charSet)
{
    (void)charSet;
    m_font = WindowFont{face, pixelHeight > 0 ? pixelHeight : WindowFont{}.pixelHeight, weight, italic};
    m_fontSet = true;
    if (m_peer) {
        ApplyFont();
        SyncPeer();  // windows that draw text in an inner control pass the font on
        m_peer->Refresh();
    }
}

void Window::ApplyFont()
{
    if (!m_fontSet || !m_peer) return;
    m_peer->SetFont(ToWxFont(m_font));
}

Size Window::GetTextExtent(const CString& text) const
{
    std::string utf8 = os::text::ToUtf8(std::wstring(text.GetString()));
    paint::FontSpec spec = ToSpec(m_font);
    double w = utf8.empty() ? 0.0 : Measurer().Width(utf8, spec);
    double h = Measurer().Height(utf8, spec, -1, false);
    return Size{static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h))};
}

int Window::GetAverageCharWidth() const
{
    static const CString letters = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return (GetTextExtent(letters).cx + 26) / 52;
}

Size FittingSizeOf(const Window& window)
{
    if (const wxWindow* peer = window.GetPeer()) {
        const wxSize best = peer->GetBestSize();
        return Size{best.x, best.y};
    }
    // The kit's check box: a 13-pixel box and the theme's spacing beside the text.
    constexpr int kBoxRoom = 28;
    Size size = window.GetTextExtent(window.GetWindowText());
    if (dynamic_cast<const CheckBox*>(&window)) size.cx += kBoxRoom;
    return size;
}

}  // namespace uikit

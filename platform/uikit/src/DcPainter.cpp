#include "DcPainter.h"

#include <wx/window.h>

#include <map>
#include <string>
#include <unordered_map>

namespace uikit {

// The extents measured in one font on windows' DCs. The font is kept, so the DC's font is this one
// while it shares the kept font's data (a font changed since has data of its own).
struct DcPainter::FontTexts {
    wxFont font;
    std::unordered_map<std::wstring, wxSize> sizes;
};

namespace {

// Texts kept a font at most; the whole table goes when another would pass it.
constexpr std::size_t kKeptTexts = 8192;

// The kept extents of the DC's font and scale, on the UI thread (it paints the windows).
DcPainter::FontTexts& TextsOf(const wxDC& dc, const wxFont& font)
{
    static std::map<wxString, DcPainter::FontTexts> fonts;
    double x = 1, y = 1;
    dc.GetUserScale(&x, &y);
    const wxString key = font.GetNativeFontInfoDesc() + wxString::Format("|%g|%g|%g", dc.GetContentScaleFactor(), x, y);
    DcPainter::FontTexts& texts = fonts[key];
    texts.font = font;
    return texts;
}

}  // namespace

wxSize DcPainter::Extent(const wxString& text) const
{
    // Another DC (a bitmap's, a printer's) may lay text out with other font options: measured each time.
    const wxFont& font = m_dc.GetFont();
    if (!m_dc.GetWindow() || !font.IsOk()) return m_dc.GetTextExtent(text);
    if (!m_texts || m_texts->font.GetRefData() != font.GetRefData()) m_texts = &TextsOf(m_dc, font);
    std::wstring key = text.ToStdWstring();
    const auto found = m_texts->sizes.find(key);
    if (found != m_texts->sizes.end()) return found->second;
    if (m_texts->sizes.size() >= kKeptTexts) m_texts->sizes.clear();
    const wxSize size = m_dc.GetTextExtent(text);
    m_texts->sizes.emplace(std::move(key), size);
    return size;
}

}  // namespace uikit

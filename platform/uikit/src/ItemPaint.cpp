#include "uikit/ItemPaint.h"

#include <utility>

namespace uikit {

namespace {

// Whether a line may break before position p (0 < p < size) of a text: at a space, before an opening
// bracket or between wide characters, but never just after an opening bracket or before a closing
// mark.
bool CanBreakBefore(const CString& text, size_t p)
{
    const wchar_t before = text[p - 1], at = text[p];
    if (before == L' ' || at == L' ') return true;
    static const CString opening = L"(（[【《“";
    static const CString closing = L")）]】》”，。、；：！？,.;:!?";
    if (opening.find(before) != CString::npos || closing.find(at) != CString::npos) return false;
    if (opening.find(at) != CString::npos) return true;
    return at >= 0x2E80 || before >= 0x2E80;
}

}  // namespace

CString ShortenToWidth(const CString& text, int width, const std::function<int(const CString&)>& measure)
{
    if (measure(text) <= width) return text;
    const CString ellipsis = L"\u2026";
    // The longest beginning that fits with the ellipsis: widths grow with the length.
    size_t low = 0, high = text.size();
    while (low < high) {
        const size_t mid = (low + high + 1) / 2;
        if (measure(text.Left(static_cast<int>(mid)) + ellipsis) <= width) low = mid;
        else high = mid - 1;
    }
    if (low == 0 && measure(ellipsis) > width) return CString();
    return text.Left(static_cast<int>(low)) + ellipsis;
}

std::vector<CString> WrapText(const CString& text, int width, const std::function<int(const CString&)>& measure)
{
    std::vector<CString> lines;
    CString rest = text;
    while (rest.size() > 1 && measure(rest) > width) {
        size_t fit = 1;
        while (fit < rest.size() && measure(rest.substr(0, fit + 1)) <= width) ++fit;
        size_t at = 0;
        for (size_t p = fit; p > 0 && !at; --p)
            if (p < rest.size() && CanBreakBefore(rest, p)) at = p;
        for (size_t p = fit + 1; p < rest.size() && !at; ++p)
            if (CanBreakBefore(rest, p)) at = p;
        if (!at) break;
        CString line = rest.substr(0, at);
        while (!line.empty() && line.back() == L' ') line.pop_back();
        lines.push_back(line);
        rest.erase(0, at);
        while (!rest.empty() && rest.front() == L' ') rest.erase(0, 1);
    }
    lines.push_back(rest);
    return lines;
}

int PlainTextWidth(const CString& text)
{
    // CJK characters are twice as wide as the others.
    int w = 6;
    for (wchar_t c : text) w += c >= 0x2E80 ? 12 : 7;
    return w;
}

RecordingPainter::RecordingPainter(Rect textRect, Colour background, Colour text,
                                   std::function<int(const CString&)> measure)
    : m_textRect(textRect), m_background(background), m_text(text), m_measure(std::move(measure))
{}

void RecordingPainter::FillRect(const Rect& rect, Colour colour)
{
    m_ops.push_back(PaintOp{PaintOp::Fill, rect, colour, CString(), false});
}

void RecordingPainter::DrawText(const Rect& rect, const CString& text, Colour colour, bool prefix)
{
    m_ops.push_back(PaintOp{PaintOp::Text, rect, colour, text, prefix, m_bold, m_face});
}

void RecordingPainter::DrawPicture(const Picture& picture, Point topLeft)
{
    m_ops.push_back(PaintOp{PaintOp::Image,
                            Rect{topLeft.x, topLeft.y, topLeft.x + picture.width, topLeft.y + picture.height}, 0,
                            CString(), false});
}

}  // namespace uikit

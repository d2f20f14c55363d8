#include "uikit/ItemPaint.h"

#include <utility>

namespace uikit {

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

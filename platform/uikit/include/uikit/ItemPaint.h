#pragma once

#include <functional>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"
#include "uikit/ImageList.h"
#include "uikit/Types.h"

namespace uikit {

// What a control's after-paint hook draws onto an item that the control has just painted (the
// design's post-paint stage of custom draw). On screen it draws on the control; headless it records
// what was drawn, so tests read the drawing as plain state.
class KVX_API ItemPainter {
public:
    virtual ~ItemPainter() = default;
    // The item's text rectangle, in the control's client pixels.
    virtual Rect GetTextRect() const = 0;
    // The colours the control painted the item with.
    virtual Colour GetBackground() const = 0;
    virtual Colour GetTextColour() const = 0;
    virtual int GetTextWidth(const CString& text) const = 0;
    // The height of the text set as one line in the font of the drawing.
    virtual int GetTextHeight(const CString& text) const
    {
        (void)text;
        return kPlainLineHeight;
    }
    static constexpr int kPlainLineHeight = 14;
    virtual void FillRect(const Rect& rect, Colour colour) = 0;
    // One line from rect.left, vertically centred in the rectangle. With prefix, an ampersand is not
    // drawn and underlines the character after it.
    virtual void DrawText(const Rect& rect, const CString& text, Colour colour, bool prefix) = 0;
    // The picture at its own size, its transparent pixels left alone.
    virtual void DrawPicture(const Picture& picture, Point topLeft) = 0;
    // Keeps the following steps inside the rectangle until ClearClip (the recording painter keeps
    // no clip: it records what was asked).
    virtual void SetClip(const Rect& rect) { (void)rect; }
    virtual void ClearClip() {}
    // Texts drawn after it are bold (a grid cell's own bold) until it is set back.
    virtual void SetBold(bool bold) { (void)bold; }
    // Texts drawn and measured after it use the face (as named, not mapped: a font registered for the
    // process, such as the rebar symbol font) at the pixel height and weight; an empty face puts the
    // control's font back.
    virtual void SetFontFace(const CString& face, int pixelHeight, bool bold)
    {
        (void)face;
        (void)pixelHeight;
        (void)bold;
    }
};

// The kit's plain text metric (drawing without a display): 6 pixels plus 7 per character, 12 for a
// CJK one.
KVX_API int PlainTextWidth(const CString& text);

// The text broken into lines no wider than the width, by the measure: at a space, before an opening
// bracket or between wide characters, never just after an opening bracket or before a closing mark.
// A piece with no break in it stays whole, however wide.
KVX_API std::vector<CString> WrapText(const CString& text, int width,
                                      const std::function<int(const CString&)>& measure);
// The text as it fits the width by the measure: whole when it does, else its longest beginning followed
// by an ellipsis ("…") that does; empty when not even the ellipsis fits.
KVX_API CString ShortenToWidth(const CString& text, int width, const std::function<int(const CString&)>& measure);

// One drawing step as the recording painter keeps it.
struct PaintOp {
    enum Kind { Fill, Text, Image } kind = Fill;
    Rect rect;            // Fill, Text: the rectangle; Image: where the picture went
    Colour colour = 0;    // Fill, Text
    CString text;         // Text
    bool prefix = false;  // Text
    bool bold = false;    // Text
    CString face{};       // Text: the face SetFontFace gave, empty for the control's font
};

// The headless painter: answers the given geometry and colours, measures text with the given metric
// and records every step.
class KVX_API RecordingPainter : public ItemPainter {
public:
    RecordingPainter(Rect textRect, Colour background, Colour text, std::function<int(const CString&)> measure);
    Rect GetTextRect() const override { return m_textRect; }
    Colour GetBackground() const override { return m_background; }
    Colour GetTextColour() const override { return m_text; }
    int GetTextWidth(const CString& text) const override { return m_measure(text); }
    void FillRect(const Rect& rect, Colour colour) override;
    void DrawText(const Rect& rect, const CString& text, Colour colour, bool prefix) override;
    void DrawPicture(const Picture& picture, Point topLeft) override;
    void SetBold(bool bold) override { m_bold = bold; }
    void SetFontFace(const CString& face, int pixelHeight, bool) override
    {
        m_face = face;
        m_faceHeight = face.IsEmpty() ? 0 : pixelHeight;
    }
    // Without a display a line is as high as the face's pixel height (the plain line height without one).
    int GetTextHeight(const CString&) const override { return m_faceHeight > 0 ? m_faceHeight : kPlainLineHeight; }
    const std::vector<PaintOp>& GetOps() const { return m_ops; }

private:
    Rect m_textRect;
    Colour m_background;
    Colour m_text;
    std::function<int(const CString&)> m_measure;
    std::vector<PaintOp> m_ops;
    bool m_bold = false;
    CString m_face;
    int m_faceHeight = 0;
};

}  // namespace uikit

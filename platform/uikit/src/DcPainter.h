#pragma once

#include <wx/control.h>
#include <wx/dc.h>
#include <wx/font.h>

#include "DrawnTexts.h"
#include "PictureWx.h"
#include "UiState.h"
#include "uikit/ItemPaint.h"

namespace uikit {

// Draws the after-paint hook's steps on the control.
class DcPainter : public ItemPainter {
public:
    DcPainter(wxDC& dc, Rect text, Colour background, Colour fore)
        : m_dc(dc), m_text(text), m_background(background), m_fore(fore)
    {}
    Rect GetTextRect() const override { return m_text; }
    void SetTextRect(Rect text) { m_text = text; }
    Colour GetBackground() const override { return m_background; }
    Colour GetTextColour() const override { return m_fore; }
    int GetTextWidth(const CString& text) const override { return Extent(ToWx(text)).x; }
    int GetTextHeight(const CString& text) const override { return Extent(ToWx(text)).y; }
    void FillRect(const Rect& rect, Colour colour) override
    {
        m_dc.SetPen(*wxTRANSPARENT_PEN);
        m_dc.SetBrush(wxBrush(ToWx(colour)));
        m_dc.DrawRectangle(rect.left, rect.top, rect.Width(), rect.Height());
    }
    void DrawText(const Rect& rect, const CString& text, Colour colour, bool prefix) override
    {
        wxString label = ToWx(text);
        int accel = -1;
        if (prefix) {
            wxString shown;  // not the label itself: the search empties its output first
            accel = wxControl::FindAccelIndex(label, &shown);
            label = shown;
        }
        m_dc.SetTextForeground(ToWx(colour));
        drawn::Note(m_dc, label, rect);
        const wxRect room(rect.left, rect.top, rect.Width(), rect.Height());
        if (accel >= 0 || label.find('\n') != wxString::npos) {
            m_dc.DrawLabel(label, room, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL, accel);
            return;
        }
        // One line without a marked key: where the DC's label drawing puts it (centred as it centres),
        // with the extent measured once (the label drawing measures it at every call).
        if (!label.empty())
            m_dc.DrawText(label, room.GetLeft(), (room.GetTop() + room.GetBottom() - Extent(label).y + 1) / 2);
    }
    void SetClip(const Rect& rect) override
    {
        m_dc.DestroyClippingRegion();
        m_dc.SetClippingRegion(rect.left, rect.top, rect.Width(), rect.Height());
    }
    void ClearClip() override { m_dc.DestroyClippingRegion(); }
    void SetBold(bool bold) override
    {
        wxFont font = m_dc.GetFont();
        if (!font.IsOk() || (font.GetWeight() == wxFONTWEIGHT_BOLD) == bold) return;
        font.SetWeight(bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
        m_dc.SetFont(font);
    }
    void SetFontFace(const CString& face, int pixelHeight, bool bold) override
    {
        if (!m_saved.IsOk()) m_saved = m_dc.GetFont();
        if (face.IsEmpty()) {
            if (m_saved.IsOk()) m_dc.SetFont(m_saved);
            return;
        }
        m_dc.SetFont(wxFont(wxFontInfo(PointsOfPixels(pixelHeight)).FaceName(ToWx(face)).Bold(bold)));
    }
    void DrawPicture(const Picture& picture, Point topLeft) override
    {
        if (!picture.IsEmpty()) m_dc.DrawBitmap(ToWxBitmap(picture), topLeft.x, topLeft.y, true);
    }

    // The text's extent in the DC's font. Measuring lays the text out; on a window's DC each font's
    // extents are kept, so a text drawn again (a grid's cells at each paint) is measured once.
    wxSize Extent(const wxString& text) const;

    struct FontTexts;

private:
    wxDC& m_dc;
    mutable FontTexts* m_texts = nullptr;  // the kept extents of the font the DC had at the last measure
    Rect m_text;
    Colour m_background;
    Colour m_fore;
    wxFont m_saved;  // the control's font while another face is set
};

}  // namespace uikit

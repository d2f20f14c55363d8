#include "FormBuilder/NotifyPicture.h"

#include <algorithm>

namespace GUI {

CRect FitPictureRect(int w, int h, int cw, int ch)
{
    if (w <= 0 || h <= 0) return CRect{};
    const double xStep = w < h ? 1.0 : static_cast<double>(w) / h;
    const double yStep = w < h ? static_cast<double>(h) / w : 1.0;
    const double hh = cw * yStep / xStep;
    if (ch >= hh) {
        const int height = static_cast<int>(hh);
        const int top = (ch - height) / 2;
        return CRect{0, top, cw, top + height};
    }
    const int width = static_cast<int>(xStep * ch / yStep);
    const int left = (cw - width) / 2;
    return CRect{left, 0, left + width, ch};
}

std::vector<CRect> PictureTiles(int w, int h, int cw, int ch)
{
    std::vector<CRect> tiles;
    if (w <= 0 || h <= 0) return tiles;
    for (int r = 0; r <= ch / h; ++r)
        for (int c = 0; c <= cw / w; ++c) {
            const int tw = c == cw / w ? cw % w : w;
            const int th = r == ch / h ? ch % h : h;
            if (tw > 0 && th > 0) tiles.push_back(CRect{c * w, r * h, c * w + tw, r * h + th});
        }
    return tiles;
}

bool CNotifyPicture::DoCreateControl(const CString&, unsigned long style, const CRect& rect, CWnd* parent, unsigned id)
{
    m_style = style;
    bool made = CreateChildWindow(*this, nullptr, style, rect, parent, id, false);
    Compose();
    return made;
}

void CNotifyPicture::InitCtrl()
{
    const AutoUI::CUIControl* node = GetControlInfo();
    if (node && !node->GetImageRes().IsEmpty()) SetPicFile(node->GetImageRes());
}

void CNotifyPicture::DoMove_Window(const CRect& rect)
{
    if (MoveTo(*this, rect)) {
        Compose();
        NotifySizeChanged(this);
    }
}

void CNotifyPicture::SetDrawStyle(EStyle style)
{
    m_drawStyle = style;
    Compose();
}

void CNotifyPicture::SetPicFile(const CString& path)
{
    m_image = uikit::Picture::Load(path);
    m_path = path;
    Compose();
}

void CNotifyPicture::Compose()
{
    uikit::Rect r = GetWindowRect();
    uikit::Picture out{std::max(0, r.Width()), std::max(0, r.Height()), {}};
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 255);
    // Copies the source rectangle (scaled) into the destination rectangle.
    auto blit = [&](const CRect& dst, int srcW, int srcH) {
        for (int y = std::max(0, dst.top); y < std::min(out.height, dst.bottom); ++y)
            for (int x = std::max(0, dst.left); x < std::min(out.width, dst.right); ++x) {
                int sx = (x - dst.left) * srcW / std::max(1, dst.Width());
                int sy = (y - dst.top) * srcH / std::max(1, dst.Height());
                std::copy_n(&m_image.rgba[(static_cast<size_t>(sy) * m_image.width + sx) * 4], 4,
                            &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4]);
            }
    };
    if (!m_image.IsEmpty()) {
        if (m_drawStyle == Fit)
            blit(FitPictureRect(m_image.width, m_image.height, out.width, out.height), m_image.width, m_image.height);
        else if (m_drawStyle == Stretch) blit(CRect{0, 0, out.width, out.height}, m_image.width, m_image.height);
        else if (m_drawStyle == Tile)
            for (const CRect& t : PictureTiles(m_image.width, m_image.height, out.width, out.height))
                blit(t, t.Width(), t.Height());
    }
    SetPicture(out);
}

CNotifyPictureEx::CNotifyPictureEx() : m_picture(std::make_unique<CPictureEx>()) {}
CNotifyPictureEx::~CNotifyPictureEx() = default;

bool CNotifyPictureEx::DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                                       unsigned id)
{
    bool made = CNotifyWind::DoCreateControl(caption, style, rect, parent, id);
    SetColours(uikit::Rgb(0, 0, 0), uikit::Rgb(255, 255, 255));
    CreateChildWindow(*m_picture, nullptr, style, CRect{0, 0, rect.Width(), rect.Height()}, this, id, false);
    return made;
}

void CNotifyPictureEx::InitCtrl()
{
    const AutoUI::CUIControl* node = GetControlInfo();
    if (node && !node->GetImageRes().IsEmpty()) Load(node->GetImageRes());
}

bool CNotifyPictureEx::Load(const CString& path)
{
    if (!m_picture->Load(path)) return false;
    SetPicRect();
    m_picture->Draw();
    return true;
}

void CNotifyPictureEx::SetPicRect()
{
    const uikit::Size size = m_picture->GetSize();
    const int hw = size.cx / 2, hh = size.cy / 2;
    const uikit::Rect r = GetWindowRect();
    const int cx = r.Width() / 2, cy = r.Height() / 2;
    m_picture->MoveWindow(CRect{cx - hw, cy - hh, cx - hw + 2 * hw, cy - hh + 2 * hh}, true);
}

void CNotifyPictureEx::DoMove_Window(const CRect& rect)
{
    MoveWindow(rect, true);
    SetPicRect();
}

}  // namespace GUI

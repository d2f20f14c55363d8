#include "ImgListCtrl.h"

#include <cairo.h>

#include <algorithm>

#include "FeedbackLayout.h"
#include "uikit/Prompter.h"
#include "uikit/Types.h"

namespace feedback {

namespace {

constexpr uikit::Size kPreviewSize{1200, 900};
constexpr uikit::Size kPreviewMinimum{640, 480};
constexpr uikit::Colour kPreviewGround = 0xD7D7D7;
constexpr int kFrameWidth = 2;

void SetColour(cairo_t* cr, uikit::Colour colour)
{
    cairo_set_source_rgb(cr, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0);
}

}  // namespace

void DrawPicture(cairo_t* cr, const uikit::Picture& picture, const uikit::Rect& into)
{
    if (picture.IsEmpty() || into.Width() <= 0 || into.Height() <= 0) return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
            const unsigned a = p[3];
            row[x] = (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
        }
    }
    cairo_surface_mark_dirty(surface);
    cairo_save(cr);
    cairo_rectangle(cr, into.left, into.top, into.Width(), into.Height());
    cairo_clip(cr);
    cairo_translate(cr, into.left, into.top);
    cairo_scale(cr, static_cast<double>(into.Width()) / picture.width,
                static_cast<double>(into.Height()) / picture.height);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

CImgPreviewCtrl::CImgPreviewCtrl(int id) : uikit::FormView(id) {}

void CImgPreviewCtrl::CreateIn(uikit::Window* parent)
{
    Create(parent);
    m_close = std::make_unique<uikit::BitmapButton>(kIdPictureClose);
    // A picture that cannot be read leaves the button without one.
    m_close->SetPicture(uikit::Picture::Load(kCloseBitmap));
    m_close->Create(this);
    SetCommandHandler(kIdPictureClose, [this](int) {
        // Posted: the list destroys this thumbnail, whose button is still being clicked.
        if (GetParent()) GetParent()->PostMessage(WM_IMGLIST_REMOVE, static_cast<uintptr_t>(m_index));
    });
}

void CImgPreviewCtrl::SetPicture(const CString& path, const CString& name)
{
    m_name = name;
    m_path = path;
    m_listPath = path;
    m_listPath.MakeLower();
    m_listPath.Replace(L'\\', L'/');
    m_picture = uikit::Picture::Load(path);
    RedrawWindow();
}

void CImgPreviewCtrl::Place(const uikit::Rect& rect)
{
    MoveWindow(rect);
    const int width = rect.Width();
    m_close->MoveWindow(XYWH(width - kCloseButtonSize, 0, kCloseButtonSize, kCloseButtonSize));
    RedrawWindow();
}

bool CImgPreviewCtrl::OnEraseBackground(cairo_t* cr, uikit::Size size)
{
    SetColour(cr, 0xFFFFFF);
    cairo_paint(cr);
    if (!m_picture.IsEmpty())
        DrawPicture(cr, m_picture,
                    FitThumbnail(uikit::Rect{0, 0, size.cx, size.cy}, m_picture.width, m_picture.height));
    SetColour(cr, kThumbnailFrame);
    cairo_set_line_width(cr, kFrameWidth);
    cairo_rectangle(cr, kFrameWidth / 2.0, kFrameWidth / 2.0, size.cx - kFrameWidth, size.cy - kFrameWidth);
    cairo_stroke(cr);
    return true;
}

void CImgPreviewCtrl::OnLButtonDown(uikit::Point)
{
    CImgPreviewDlg preview;
    preview.SetPicture(m_path);
    preview.DoModal();
}

CImgListCtrl::CImgListCtrl(int id) : uikit::FormView(id)
{
    SetMessageHandler(WM_IMGLIST_REMOVE, [this](uintptr_t index, intptr_t) {
        RemovePicture(static_cast<int>(index));
        return intptr_t{0};
    });
    SetMessageHandler(WM_IMGLIST_ADD, [this](uintptr_t path, intptr_t) {
        const CString& text = *reinterpret_cast<const CString*>(path);
        AddPicture(text, text);
        return intptr_t{0};
    });
    SetMessageHandler(uikit::WM_SIZE, [this](uintptr_t, intptr_t) {
        Layout();
        return intptr_t{0};
    });
}

CImgListCtrl::~CImgListCtrl() = default;

void CImgListCtrl::AddPicture(const CString& path, const CString& name)
{
    auto item = std::make_unique<CImgPreviewCtrl>(m_created++);
    item->CreateIn(this);
    item->SetIndex(GetItemCount());
    item->SetPicture(path, name);
    m_items.push_back(std::move(item));
    Layout();
    if (GetParent()) GetParent()->SendMessage(WM_IMGLIST_CHANGED);
}

void CImgListCtrl::RemovePicture(int index)
{
    if (index < 0 || index >= GetItemCount()) return;
    m_items.erase(m_items.begin() + index);
    Layout();
    if (GetParent()) GetParent()->SendMessage(WM_IMGLIST_CHANGED);
}

std::vector<CString> CImgListCtrl::GetPicturePaths() const
{
    std::vector<CString> paths;
    for (int i = 0; i < GetShownCount(); ++i) paths.push_back(m_items[static_cast<std::size_t>(i)]->GetPath());
    return paths;
}

void CImgListCtrl::Layout()
{
    const uikit::Size client = GetClientSize();
    for (int i = 0; i < GetItemCount(); ++i) {
        CImgPreviewCtrl& item = *m_items[static_cast<std::size_t>(i)];
        if (i >= kMaxShown) {
            item.ShowWindow(false);
            continue;
        }
        item.Place(StripCell(uikit::Rect{0, 0, client.cx, client.cy}, i));
        item.SetIndex(i);
        item.ShowWindow(true);
    }
}

// The preview's client area: the ground and the picture.
class CImgPreviewDlg::Canvas : public uikit::FormView {
public:
    explicit Canvas(const CImgPreviewDlg& owner) : m_owner(owner) {}

protected:
    bool OnEraseBackground(cairo_t* cr, uikit::Size size) override
    {
        SetColour(cr, kPreviewGround);
        cairo_paint(cr);
        const uikit::Picture& picture = m_owner.GetPicture();
        DrawPicture(cr, picture, FitPreview(uikit::Rect{0, 0, size.cx, size.cy}, picture.width, picture.height));
        return true;
    }

private:
    const CImgPreviewDlg& m_owner;
};

CImgPreviewDlg::CImgPreviewDlg() : uikit::Dialog(kTemplateId, kPreviewTitle)
{
    SetResizable(true);
    SetMinimizeBox(true);
    SetMaximizeBox(true);
    SetCentreOnScreen(true);
    SetInitialSize(kPreviewSize);
    SetMinTrackSize(kPreviewMinimum);
    // Placed by hand over the whole client area, not in the dialog's rows.
    m_canvasOwned = std::make_unique<Canvas>(*this);
    m_canvas = m_canvasOwned.get();
    m_canvas->Create(this);
    SetMessageHandler(uikit::WM_SIZE, [this](uintptr_t, intptr_t size) {
        m_canvas->MoveWindow(
            uikit::Rect{0, 0, static_cast<int>(size & 0xFFFF), static_cast<int>((size >> 16) & 0xFFFF)});
        m_canvas->RedrawWindow();
        return intptr_t{0};
    });
}

CImgPreviewDlg::~CImgPreviewDlg() = default;

void CImgPreviewDlg::SetPicture(const CString& path) { m_picture = uikit::Picture::Load(path); }

uikit::Rect CImgPreviewDlg::GetPictureRect() const
{
    const uikit::Size size = m_canvas->GetClientSize();
    return FitPreview(uikit::Rect{0, 0, size.cx, size.cy}, m_picture.width, m_picture.height);
}

bool CImgPreviewDlg::OnInitDialog()
{
    SetFont(uikit::MapFontName(L"微软雅黑"), 12);
    return true;
}

}  // namespace feedback

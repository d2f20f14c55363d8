/*
 * Reads pictures through wxImage and keeps a list of them, cut from a strip or added singly. A
 * failed read gives an empty picture, which the list refuses.
 */
#include "uikit/ImageList.h"

#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "PictureWx.h"
#include "UiState.h"
#include "os/TextCodec.h"

namespace uikit {
namespace {

void EnsureHandlers()
{
    // The static runs this once; each handler is looked up first because wxWidgets or the program
    // may have registered it already. wxImage owns the handlers added.
    static bool done = [] {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP)) wxImage::AddHandler(new wxBMPHandler);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO)) wxImage::AddHandler(new wxICOHandler);
        return true;
    }();
    (void)done;
}

}  // namespace

Picture Picture::Load(const CString& path)
{
    Picture picture;
    if (path.IsEmpty()) return picture;
    EnsureHandlers();
    wxImage image;
    {
        // Keeps wxWidgets from reporting a missing or unreadable file to the user; the caller
        // learns of it from the empty picture.
        wxLogNull quiet;
        if (!wxFileExists(ToWx(path)) || !image.LoadFile(ToWx(path)) || !image.IsOk()) return picture;
    }
    return FromWxImage(image);
}

Picture Picture::LoadFromMemory(const void* data, size_t size)
{
    EnsureHandlers();
    if (!wxImage::FindHandler(wxBITMAP_TYPE_GIF)) wxImage::AddHandler(new wxGIFHandler);
    wxImage image;
    {
        wxLogNull quiet;
        wxMemoryInputStream in(data, size);
        if (!data || !size || !image.LoadFile(in) || !image.IsOk()) return Picture();
    }
    return FromWxImage(image);
}

ImageList::ImageList(Size imageSize) : m_size(imageSize) {}

bool ImageList::Load(const CString& path)
{
    Picture whole = Picture::Load(path);
    if (whole.IsEmpty()) return false;
    // Without a set width the whole picture is one image, and a width beyond the picture is cut to
    // it. A strip 70 wide with images of 16 gives 4, the last 6 pixels dropped. The height is the
    // strip's own, whatever m_size says.
    int w = m_size.cx > 0 ? m_size.cx : whole.width;
    if (w > whole.width) w = whole.width;
    int count = whole.width / w;
    for (int n = 0; n < count; ++n) {
        Picture part;
        part.width = w;
        part.height = whole.height;
        part.rgba.resize(static_cast<size_t>(w) * whole.height * 4);
        for (int y = 0; y < whole.height; ++y) {
            for (int x = 0; x < w; ++x) {
                // Four bytes a pixel, row by row: in a strip 64 wide, pixel (3, 1) of image 2 at
                // width 16 is read from byte (64 + 32 + 3) * 4 = 396 and written to (16 + 3) * 4 =
                // 76.
                const std::uint8_t* src = &whole.rgba[(static_cast<size_t>(y) * whole.width + n * w + x) * 4];
                std::uint8_t* dst = &part.rgba[(static_cast<size_t>(y) * w + x) * 4];
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
                dst[3] = src[3];
                // Only an exact match turns transparent; near shades keep their alpha.
                if (m_hasTransparent && Rgb(src[0], src[1], src[2]) == m_transparent) dst[3] = 0;
            }
        }
        m_images.push_back(std::move(part));
    }
    return count > 0;
}

int ImageList::AddImage(const ImageList& from, int index)
{
    const Picture* p = from.Get(index);
    if (!p) return -1;
    return Add(*p);
}

int ImageList::Add(const Picture& picture)
{
    if (picture.IsEmpty()) return -1;
    m_images.push_back(picture);
    return GetCount() - 1;
}

// The pointer goes into the vector, so adding an image may invalidate it.
const Picture* ImageList::Get(int index) const
{
    if (index < 0 || index >= GetCount()) return nullptr;
    return &m_images[static_cast<size_t>(index)];
}

}  // namespace uikit

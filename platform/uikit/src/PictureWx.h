/*
 * Converts between the kit's pictures, which keep four interleaved RGBA bytes per pixel, and wx
 * images, which keep RGB and alpha in two separate arrays. Bitmaps and image lists are built on
 * top of the picture-to-image conversion.
 */
#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/imaglist.h>

#include "uikit/ImageList.h"

namespace uikit {

inline wxImage ToWxImage(const Picture& p)
{
    wxImage image(p.width, p.height);
    image.InitAlpha();
    // Pixel 2, for one, reads rgba[8] to rgba[11], writes its colour to data bytes 6 to 8 and its
    // alpha to alpha[2].
    for (int i = 0; i < p.width * p.height; ++i) {
        image.GetData()[i * 3 + 0] = p.rgba[i * 4 + 0];
        image.GetData()[i * 3 + 1] = p.rgba[i * 4 + 1];
        image.GetData()[i * 3 + 2] = p.rgba[i * 4 + 2];
        image.GetAlpha()[i] = p.rgba[i * 4 + 3];
    }
    return image;
}

// The image's pixels; its mask colour, when it has one, becomes transparent.
inline Picture FromWxImage(const wxImage& image)
{
    Picture picture;
    picture.width = image.GetWidth();
    picture.height = image.GetHeight();
    picture.rgba.resize(static_cast<size_t>(picture.width) * picture.height * 4);
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    const bool masked = image.HasMask();
    for (int i = 0; i < picture.width * picture.height; ++i) {
        for (int c = 0; c < 3; ++c) picture.rgba[i * 4 + c] = rgb[i * 3 + c];
        // Without an alpha channel a pixel counts as opaque.
        unsigned char a = alpha ? alpha[i] : 255;
        if (masked && rgb[i * 3] == image.GetMaskRed() && rgb[i * 3 + 1] == image.GetMaskGreen() &&
            rgb[i * 3 + 2] == image.GetMaskBlue())
            a = 0;
        picture.rgba[i * 4 + 3] = a;
    }
    return picture;
}

// An empty picture gives an invalid bitmap, and no zero-sized wxImage is made.
inline wxBitmap ToWxBitmap(const Picture& p) { return p.IsEmpty() ? wxBitmap() : wxBitmap(ToWxImage(p)); }

// A new wx image list with the pictures of the list (the caller owns it).
inline wxImageList* ToWxImageList(const ImageList& list)
{
    Size size = list.GetImageSize();
    auto* out = new wxImageList(size.cx > 0 ? size.cx : 16, size.cy > 0 ? size.cy : 16, true);
    for (int i = 0; i < list.GetCount(); ++i) {
        wxImage image = ToWxImage(*list.Get(i));
        // A wx image list holds pictures of one size, so a picture of another size is stretched to
        // it, proportions aside.
        if (image.GetWidth() != out->GetSize().x || image.GetHeight() != out->GetSize().y)
            image.Rescale(out->GetSize().x, out->GetSize().y);
        out->Add(wxBitmap(image));
    }
    return out;
}

}  // namespace uikit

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
    for (int i = 0; i < p.width * p.height; ++i) {
        image.GetData()[i * 3 + 0] = p.rgba[i * 4 + 0];
        image.GetData()[i * 3 + 1] = p.rgba[i * 4 + 1];
        image.GetData()[i * 3 + 2] = p.rgba[i * 4 + 2];
        image.GetAlpha()[i] = p.rgba[i * 4 + 3];
    }
    return image;
}

inline wxBitmap ToWxBitmap(const Picture& p)
{
    return p.IsEmpty() ? wxBitmap() : wxBitmap(ToWxImage(p));
}

// A new wx image list with the pictures of the list (the caller owns it).
inline wxImageList* ToWxImageList(const ImageList& list)
{
    Size size = list.GetImageSize();
    auto* out = new wxImageList(size.cx > 0 ? size.cx : 16, size.cy > 0 ? size.cy : 16, true);
    for (int i = 0; i < list.GetCount(); ++i) {
        wxImage image = ToWxImage(*list.Get(i));
        if (image.GetWidth() != out->GetSize().x || image.GetHeight() != out->GetSize().y)
            image.Rescale(out->GetSize().x, out->GetSize().y);
        out->Add(wxBitmap(image));
    }
    return out;
}

}  // namespace uikit

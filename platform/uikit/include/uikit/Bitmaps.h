#pragma once

#include "os/CString.h"
#include "os/Export.h"
#include "uikit/ImageList.h"

namespace uikit {

// The design's bitmap resources, by number, as the kit's own pictures
// (<program folder>/resources/bitmaps/<number>.png, drawn by tools/make_pictures.py).
KVX_API CString BitmapPath(int resource);
// Appends the bitmap's images to the list, cut at the list's image width, with the mask colour
// transparent; false (nothing appended) when the bitmap is missing.
KVX_API bool LoadBitmap(ImageList& list, int resource, Colour mask);
// The whole bitmap as one picture (the mask colour transparent); empty when missing.
KVX_API Picture LoadBitmapPicture(int resource, Colour mask);

// The design's PNG resources, by name ("IDR_SAVE_PNG"), as the kit's own pictures
// (<program folder>/resources/png/<name>.png, transparent around).
KVX_API CString PngResourcePath(const CString& name);
// Appends the PNG's images, cut at the list's image width; false (nothing appended) when missing.
KVX_API bool LoadPngResource(ImageList& list, const CString& name);

}  // namespace uikit

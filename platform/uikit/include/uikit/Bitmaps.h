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

}  // namespace uikit

#pragma once

#include "os/CString.h"
#include "os/Export.h"
#include "uikit/ImageList.h"
#include "uikit/Window.h"

namespace uikit {

// The design's bitmap resources, by number, as the kit's own pictures
// (<program folder>/resources/bitmaps/<number>.png, drawn by tools/make_pictures.py).
KVX_API CString BitmapPath(int resource);
// Appends the bitmap's images to the list, cut at the list's image width, with the mask colour
// transparent; false (nothing appended) when the bitmap is missing.
KVX_API bool LoadBitmap(ImageList& list, int resource, Colour mask);
// The whole bitmap as one picture (the mask colour transparent); empty when missing.
KVX_API Picture LoadBitmapPicture(int resource, Colour mask);

// The design's icon resources, by number (<program folder>/resources/icons/<number>.png, 32 x 32,
// transparent around): the big icon as drawn, the small one scaled to 16 x 16; empty when missing.
KVX_API Picture LoadIconPicture(int resource, bool big);
// Gives a top-level window the icon as its big and its small icon (the design's pair of SetIcon calls).
KVX_API void SetWindowIcon(Window& window, int resource);

// The design's PNG resources, by name ("IDR_SAVE_PNG"), as the kit's own pictures
// (<program folder>/resources/png/<name>.png, transparent around).
KVX_API CString PngResourcePath(const CString& name);
// A module resource by its name and type ("IDR_WAIT", "GIF"): <program folder>/resources/<type>/<name>.<type>,
// the type in lower case.
KVX_API CString ResourcePath(const CString& name, const CString& type);
// Appends the PNG's images, cut at the list's image width; false (nothing appended) when missing.
KVX_API bool LoadPngResource(ImageList& list, const CString& name);

}  // namespace uikit

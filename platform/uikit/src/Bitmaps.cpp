/*
 * Turns resource numbers and names into file paths under ResourceDir() and loads those files as
 * image lists, pictures and window icons.
 */
#include "uikit/Bitmaps.h"

#include <string>

#include "PictureWx.h"
#include "uikit/Application.h"

namespace uikit {

CString BitmapPath(int resource)
{
    // Resource 130 becomes bitmaps/130.png under the resource directory.
    return ResourceDir() + L"bitmaps/" + CString(std::to_wstring(resource).c_str()) + L".png";
}

bool LoadBitmap(ImageList& list, int resource, Colour mask)
{
    list.SetTransparentColor(mask);
    return list.Load(BitmapPath(resource));
}

Picture LoadBitmapPicture(int resource, Colour mask)
{
    ImageList whole(Size{0, 0});  // no width: one image of the whole bitmap
    // A failed load returns here, so Get(0) is not dereferenced on a list that holds no image.
    if (!LoadBitmap(whole, resource, mask)) return Picture();
    return *whole.Get(0);
}

Picture LoadIconPicture(int resource, bool big)
{
    constexpr int kSmallIconSide = 16;
    const Picture icon =
        Picture::Load(ResourceDir() + L"icons/" + CString(std::to_wstring(resource).c_str()) + L".png");
    // An empty icon must return before the scaling, which needs a valid image.
    if (big || icon.IsEmpty()) return icon;
    return FromWxImage(ToWxImage(icon).Scale(kSmallIconSide, kSmallIconSide, wxIMAGE_QUALITY_HIGH));
}

void SetWindowIcon(Window& window, int resource)
{
    window.SetIcon(LoadIconPicture(resource, true), true);
    window.SetIcon(LoadIconPicture(resource, false), false);
}

CString ResourcePath(const CString& name, const CString& type)
{
    // The lower-cased type is both folder and extension, while the name keeps its case: LOGO with
    // PNG gives png/LOGO.png.
    CString folder = type;
    for (wchar_t& c : folder) c = os::text::ToLower(c);
    return ResourceDir() + folder + L"/" + name + L"." + folder;
}

CString PngResourcePath(const CString& name) { return ResourcePath(name, L"PNG"); }

bool LoadPngResource(ImageList& list, const CString& name) { return list.Load(PngResourcePath(name)); }

}  // namespace uikit

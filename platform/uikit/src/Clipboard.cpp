#include "uikit/Clipboard.h"

#include <mutex>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "PictureWx.h"
#include "UiState.h"
#include "uikit/UiThread.h"

namespace uikit {

namespace {

std::mutex g_lock;
CString g_text;  // the clipboard without a UI
Picture g_picture;

}  // namespace

bool Clipboard::SetText(const CString& text)
{
    if (!State().hasUi) {
        std::lock_guard<std::mutex> lock(g_lock);
        g_text = text;
        g_picture = Picture();
        return true;
    }
    bool ok = false;
    RunOnUiThread([&] {
        wxClipboardLocker locker;
        if (!locker) return;
        wxTheClipboard->Clear();
        ok = wxTheClipboard->SetData(new wxTextDataObject(ToWx(text)));
        wxTheClipboard->Flush();
    });
    return ok;
}

CString Clipboard::GetText()
{
    if (!State().hasUi) {
        std::lock_guard<std::mutex> lock(g_lock);
        return g_text;
    }
    CString text;
    RunOnUiThread([&] {
        wxClipboardLocker locker;
        if (!locker || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) return;
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data)) text = FromWx(data.GetText());
    });
    return text;
}

bool Clipboard::SetPicture(const Picture& picture)
{
    if (!State().hasUi) {
        std::lock_guard<std::mutex> lock(g_lock);
        g_text.Empty();
        g_picture = picture;
        return true;
    }
    bool ok = false;
    RunOnUiThread([&] {
        wxClipboardLocker locker;
        if (!locker) return;
        wxTheClipboard->Clear();
        ok = wxTheClipboard->SetData(new wxBitmapDataObject(ToWxBitmap(picture)));
        wxTheClipboard->Flush();
    });
    return ok;
}

Picture Clipboard::GetPicture()
{
    if (!State().hasUi) {
        std::lock_guard<std::mutex> lock(g_lock);
        return g_picture;
    }
    Picture picture;
    RunOnUiThread([&] {
        wxClipboardLocker locker;
        if (!locker || !wxTheClipboard->IsSupported(wxDF_BITMAP)) return;
        wxBitmapDataObject data;
        if (!wxTheClipboard->GetData(data) || !data.GetBitmap().IsOk()) return;
        const wxImage image = data.GetBitmap().ConvertToImage();
        picture.width = image.GetWidth();
        picture.height = image.GetHeight();
        picture.rgba.resize(static_cast<size_t>(picture.width) * picture.height * 4);
        const unsigned char* rgb = image.GetData();
        const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
        for (int i = 0; i < picture.width * picture.height; ++i) {
            for (int c = 0; c < 3; ++c) picture.rgba[i * 4 + c] = rgb[i * 3 + c];
            picture.rgba[i * 4 + 3] = alpha ? alpha[i] : 255;
        }
    });
    return picture;
}

bool Clipboard::Empty()
{
    if (!State().hasUi) {
        std::lock_guard<std::mutex> lock(g_lock);
        g_text.Empty();
        g_picture = Picture();
        return true;
    }
    bool ok = false;
    RunOnUiThread([&] {
        wxClipboardLocker locker;
        if (!locker) return;
        wxTheClipboard->Clear();
        ok = true;
    });
    return ok;
}

}  // namespace uikit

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

// Runs `use` on the UI thread with the system clipboard open; false when it cannot be opened or
// `use` says so.
template <typename Use>
bool WithClipboard(Use use)
{
    bool ok = false;
    RunOnUiThread([&] {
        wxClipboardLocker locker;
        if (!locker) return;
        ok = use();
    });
    return ok;
}

// Empties the clipboard and puts the data on it (the clipboard takes the object).
bool Replace(wxDataObject* data)
{
    return WithClipboard([data] {
        wxTheClipboard->Clear();
        const bool ok = wxTheClipboard->SetData(data);
        wxTheClipboard->Flush();
        return ok;
    });
}

// The headless clipboard holds one text or one picture.
void Hold(const CString& text, const Picture& picture)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_text = text;
    g_picture = picture;
}

}  // namespace

bool Clipboard::SetText(const CString& text)
{
    if (!State().hasUi) {
        Hold(text, Picture());
        return true;
    }
    return Replace(new wxTextDataObject(ToWx(text)));
}

CString Clipboard::GetText()
{
    if (!State().hasUi) {
        std::lock_guard<std::mutex> lock(g_lock);
        return g_text;
    }
    CString text;
    WithClipboard([&] {
        wxTextDataObject data;
        if (!wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || !wxTheClipboard->GetData(data)) return false;
        text = FromWx(data.GetText());
        return true;
    });
    return text;
}

bool Clipboard::SetPicture(const Picture& picture)
{
    if (!State().hasUi) {
        Hold(CString(), picture);
        return true;
    }
    return Replace(new wxBitmapDataObject(ToWxBitmap(picture)));
}

Picture Clipboard::GetPicture()
{
    if (!State().hasUi) {
        std::lock_guard<std::mutex> lock(g_lock);
        return g_picture;
    }
    Picture picture;
    WithClipboard([&] {
        wxBitmapDataObject data;
        if (!wxTheClipboard->IsSupported(wxDF_BITMAP) || !wxTheClipboard->GetData(data) || !data.GetBitmap().IsOk())
            return false;
        picture = FromWxImage(data.GetBitmap().ConvertToImage());
        return true;
    });
    return picture;
}

bool Clipboard::Empty()
{
    if (!State().hasUi) {
        Hold(CString(), Picture());
        return true;
    }
    return WithClipboard([] {
        wxTheClipboard->Clear();
        return true;
    });
}

}  // namespace uikit

#include "uikit/Clipboard.h"

#include <mutex>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "UiState.h"
#include "uikit/UiThread.h"

namespace uikit {

namespace {

std::mutex g_lock;
CString g_text;  // the clipboard without a UI

}  // namespace

bool Clipboard::SetText(const CString& text)
{
    if (!State().hasUi) {
        std::lock_guard<std::mutex> lock(g_lock);
        g_text = text;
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

}  // namespace uikit

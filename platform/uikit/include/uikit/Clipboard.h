#pragma once

#include "os/CString.h"
#include "os/Export.h"
#include "uikit/ImageList.h"

// The clipboard's text (the design's CF_TEXT through OpenClipboard / SetClipboardData). Without a
// UI the text is plain state of the process; with one it is the system clipboard, reached on the UI
// thread. The text is Unicode: the design's conversions to and from the ANSI code page are not needed.
namespace uikit {

class KVX_API Clipboard {
public:
    // Empties the clipboard and puts the text on it; false when the clipboard cannot be opened.
    static bool SetText(const CString& text);
    // The clipboard's text; empty when it holds none.
    static CString GetText();
    // A bitmap (CF_BITMAP): put on the clipboard (emptied first) and read back; an empty picture
    // when it holds none.
    static bool SetPicture(const Picture& picture);
    static Picture GetPicture();
    // Empties the clipboard (OpenClipboard, EmptyClipboard, CloseClipboard).
    static bool Empty();
};

}  // namespace uikit

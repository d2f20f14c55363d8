#pragma once

#include "os/CString.h"
#include "uikit/Types.h"

// An edit's text is the design's (line breaks "\r\n"); the toolkit's text control holds "\n".
namespace uikit {

CString ToPeerText(const CString& text);
CString FromPeerText(const CString& shown);
// Caret positions between the two forms.
long ToPeerPos(const CString& text, int pos);
int FromPeerPos(const CString& shown, long pos);
// The lines `text` takes in `font` wrapped at `width` pixels (width <= 0: only at line breaks).
int LaidOutLineCount(const WindowFont& font, const CString& text, int width);

}  // namespace uikit

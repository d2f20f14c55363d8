#pragma once

// The message box of a library that a program with windows and one without both load, and that so does not link
// the kit: the box goes through the kit's prompter when the program has loaded the kit (it is never loaded for
// this), else the text goes to standard error. A headless program (the server, a worker) then maps none of the
// kit's windowing libraries.

#include <dlfcn.h>

#include <cstdio>

#include "os/CString.h"
#include "os/TextCodec.h"
#include "uikit/Types.h"

namespace uikit {

// The box's answer, or IDOK when the text went to standard error.
inline int KitBox(const CString& text, const CString& caption, unsigned style)
{
    using Box = int (*)(const wchar_t*, const wchar_t*, unsigned);
    // Only a kit the program has loaded already: the name is not looked up anywhere.
    if (void* kit = ::dlopen("libUiKit.so", RTLD_LAZY | RTLD_NOLOAD)) {
        const auto box = reinterpret_cast<Box>(::dlsym(kit, "UiKitMessageBox"));
        const int answer = box ? box(text.c_str(), caption.c_str(), style) : 0;
        ::dlclose(kit);
        if (box) return answer;
    }
    std::fprintf(stderr, "[%s] %s\n", os::text::ToUtf8(caption).c_str(), os::text::ToUtf8(text).c_str());
    return IDOK;
}

}  // namespace uikit

#pragma once

#include "ToolkitCall.h"

namespace uikit {

// The toolkit's priority for a program's own style sheets.
constexpr unsigned kStylePriorityApplication = 600;

// A toolkit widget's own style sheet (found at run time: the kit links the toolkit only through wx), loaded
// with the css: made and attached on first use (a null sheet), the same sheet loaded anew after that.
// Returns the sheet (the one given where the toolkit's functions or the widget are missing).
inline void* LoadWidgetSheet(void* sheet, void* widget, const char* css)
{
    using NewSheet = void* (*)();
    using LoadSheet = int (*)(void*, const char*, long, void**);
    using StyleOf = void* (*)(void*);
    using AddSheet = void (*)(void*, void*, unsigned);
    using Unref = void (*)(void*);
    static auto newSheet = ToolkitCall<NewSheet>("gtk_css_provider_new");
    static auto loadSheet = ToolkitCall<LoadSheet>("gtk_css_provider_load_from_data");
    static auto styleOf = ToolkitCall<StyleOf>("gtk_widget_get_style_context");
    static auto addSheet = ToolkitCall<AddSheet>("gtk_style_context_add_provider");
    static auto unref = ToolkitCall<Unref>("g_object_unref");
    if (!newSheet || !loadSheet || !styleOf || !addSheet || !unref || !widget) return sheet;
    if (!sheet) {
        sheet = newSheet();
        addSheet(styleOf(widget), sheet, kStylePriorityApplication);
        unref(sheet);  // the widget's style holds it as long as the widget lives
    }
    loadSheet(sheet, css, -1, nullptr);
    return sheet;
}

}  // namespace uikit

#pragma once

#include "ToolkitCall.h"

namespace uikit {

// The toolkit's priority for a program's own style sheets.
constexpr unsigned kStylePriorityApplication = 600;

// The toolkit's style-sheet calls, found at run time (the kit links the toolkit only through wx); all set or
// none (`Ok`).
struct SheetCalls {
    using NewSheet = void* (*)();
    using LoadSheet = int (*)(void*, const char*, long, void**);
    using Unref = void (*)(void*);
    NewSheet newSheet = ToolkitCall<NewSheet>("gtk_css_provider_new");
    LoadSheet load = ToolkitCall<LoadSheet>("gtk_css_provider_load_from_data");
    Unref unref = ToolkitCall<Unref>("g_object_unref");
    bool Ok() const { return newSheet && load && unref; }
};

inline const SheetCalls& Sheets()
{
    static const SheetCalls calls;
    return calls;
}

// A toolkit widget's own style sheet, loaded with the css: made and attached on first use (a null sheet),
// the same sheet loaded anew after that. Returns the sheet (the one given where the toolkit's functions or
// the widget are missing).
inline void* LoadWidgetSheet(void* sheet, void* widget, const char* css)
{
    using StyleOf = void* (*)(void*);
    using AddSheet = void (*)(void*, void*, unsigned);
    static auto styleOf = ToolkitCall<StyleOf>("gtk_widget_get_style_context");
    static auto addSheet = ToolkitCall<AddSheet>("gtk_style_context_add_provider");
    const SheetCalls& sheets = Sheets();
    if (!sheets.Ok() || !styleOf || !addSheet || !widget) return sheet;
    if (!sheet) {
        sheet = sheets.newSheet();
        addSheet(styleOf(widget), sheet, kStylePriorityApplication);
        sheets.unref(sheet);  // the widget's style holds it as long as the widget lives
    }
    sheets.load(sheet, css, -1, nullptr);
    return sheet;
}

}  // namespace uikit

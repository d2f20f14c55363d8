#pragma once

#include "ToolkitCall.h"

namespace uikit {

// Lays a toolkit widget (a GtkWidget, as a void* so that this header pulls in no toolkit names) out
// again at once, at its own place and size, as its parent would: what it holds goes where its state
// now puts it. Nothing happens to a widget that is not on screen.
inline void LayOutNow(void* widget)
{
    using GetAllocation = void (*)(void*, ToolkitAllocation*);
    using Allocate = void (*)(void*, ToolkitAllocation*);
    using Preferred = void (*)(void*, void*, void*);
    using Mapped = int (*)(void*);
    static auto get = ToolkitCall<GetAllocation>("gtk_widget_get_allocation");
    static auto allocate = ToolkitCall<Allocate>("gtk_widget_size_allocate");
    static auto preferred = ToolkitCall<Preferred>("gtk_widget_get_preferred_size");
    static auto mapped = ToolkitCall<Mapped>("gtk_widget_get_mapped");
    if (!get || !allocate || !preferred || !mapped || !widget || !mapped(widget)) return;
    ToolkitAllocation at{};
    get(widget, &at);
    if (at.width <= 1 || at.height <= 1) return;
    // Measured first, as a parent measures before it places: the toolkit holds a widget placed unmeasured
    // for a fault.
    preferred(widget, nullptr, nullptr);
    allocate(widget, &at);
}

}  // namespace uikit

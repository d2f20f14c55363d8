#pragma once

#include <dlfcn.h>

namespace uikit {

// Lays a toolkit widget (a GtkWidget, as a void* so that this header pulls in no toolkit names) out
// again at once, at its own place and size, as its parent would: what it holds goes where its state
// now puts it. Nothing happens to a widget that is not on screen. (Found at run time: the kit links
// the toolkit only through wx.)
inline void LayOutNow(void* widget)
{
    struct Allocation {
        int x, y, width, height;
    };
    using GetAllocation = void (*)(void*, Allocation*);
    using Allocate = void (*)(void*, Allocation*);
    using Preferred = void (*)(void*, void*, void*);
    using Mapped = int (*)(void*);
    static auto get = reinterpret_cast<GetAllocation>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocation"));
    static auto allocate = reinterpret_cast<Allocate>(dlsym(RTLD_DEFAULT, "gtk_widget_size_allocate"));
    static auto preferred = reinterpret_cast<Preferred>(dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_size"));
    static auto mapped = reinterpret_cast<Mapped>(dlsym(RTLD_DEFAULT, "gtk_widget_get_mapped"));
    if (!get || !allocate || !preferred || !mapped || !widget || !mapped(widget)) return;
    Allocation at{};
    get(widget, &at);
    if (at.width <= 1 || at.height <= 1) return;
    // Measured first, as a parent measures before it places: the toolkit holds a widget placed unmeasured
    // for a fault.
    preferred(widget, nullptr, nullptr);
    allocate(widget, &at);
}

}  // namespace uikit

#pragma once

#include <dlfcn.h>

namespace uikit {

// A widget's place and size as the toolkit keeps them (its allocation).
struct ToolkitAllocation {
    int x, y, width, height;
};

// A function of the windowing toolkit or of the libraries under it (GTK, GDK, GLib, X11) by its name, or
// null: found in the process at run time, since the kit links them only through wx and its headers pull
// in none of their names.
template <typename Function>
Function ToolkitCall(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace uikit

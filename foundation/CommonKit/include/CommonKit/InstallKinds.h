#pragma once

#include <vector>

#include "os/Export.h"

// The installation component kinds in their one order: disciplines, categories
// ("category@discipline") and kinds ("kind@category@discipline"). Each reader sorts by a view of it;
// a name's rank in a view is its place there, from 1.
namespace TKVX_TOOLBOX {

enum class InstallKindView {
    // Every discipline, category and kind the installation path keys know (the sort keys' table).
    PathKeys,
    // The kinds only, the support and fitting ("BIM...") categories included (the model analysis).
    Kinds,
    // The kinds without the support and fitting categories (the plan and the audit windows).
    KindsWithoutBim,
};

// The names of a view in order; the vector lives as long as the process.
KVX_API const std::vector<const wchar_t*>& InstallKindOrder(InstallKindView view);

}  // namespace TKVX_TOOLBOX

#pragma once

#include <vector>

#include "os/CString.h"

namespace lens {

// One chosen item: its identity, the text shown, a text kept with it, and the groups it sits in
// (only the grouped list reads them; items read back carry none).
struct SelectedItem {
    CString key;
    CString display;
    CString content;
    std::vector<CString> path;
};

}  // namespace lens

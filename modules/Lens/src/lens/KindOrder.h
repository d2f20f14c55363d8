#pragma once

#include "os/CString.h"

namespace lens {

// The rank of a component kind's key ("kind@category@discipline"), 1 to 219; 0 for a key the table
// does not hold (such kinds sort before every listed one).
int KindRank(const CString& key);
int KindCount();

}  // namespace lens

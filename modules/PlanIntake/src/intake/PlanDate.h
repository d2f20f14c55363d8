#pragma once

#include "os/CString.h"

namespace planintake {

// The spreadsheet grid's date check: a date text between 1990-1-1 and 3000-1-1 (both excluded), as
// "2015-3-5", "2015/3/5" or "2015年3月5日", stays as written; anything else becomes "2200-1-1". Always
// true.
bool CheckPlanDate(CString& date);

}  // namespace planintake

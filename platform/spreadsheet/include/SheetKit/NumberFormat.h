#pragma once

#include <string>

#include "os/Export.h"

namespace sheet {

// The format code of a built-in number format id, as a workbook of the Chinese locale shows it
// (14 is "yyyy/m/d"); empty for an id that has none.
KVX_API std::string BuiltinFormatCode(int id);

// The text the spreadsheet program shows for a number under a format code: General, the built-in
// codes and custom codes (sections, quoted literals, 0 # ? , . % E+, dates and times; colour,
// condition and locale tags are skipped). A code it cannot read falls back to General, and a
// number too wide for its column is never shown as "####".
KVX_API std::string FormatNumber(double value, const std::string& formatCode, bool date1904 = false);

// True when the code shows dates or times.
KVX_API bool IsDateFormat(const std::string& formatCode);

}  // namespace sheet

#pragma once

#include <string>

#include "QVIMDB/QVIMProjectObject.h"

namespace ModelDbDump {

// The bound model as its callers see it, in UTF-8 lines: floors, the floor list, grids and lines
// (model-wide, then per floor), components per floor with children and relations, templates with
// parts, library settings, result rows and rebar lists. With `rowLimit` >= 0 only that many rows
// of each long list are printed, after its count.
std::string DumpModel(QVIMEXPIMP::Interface::IQVIMProjectObject& project, int rowLimit = -1);

}  // namespace ModelDbDump

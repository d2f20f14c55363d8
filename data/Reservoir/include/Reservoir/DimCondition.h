#pragma once

#include "ServiceCore/ServiceRecords.h"

// A filter condition of the analysis, area, item and cockpit services: name, operator text ("==",
// "<>", ...) and values; each service decides how they go on the wire.
using DimCondition = StDimFilter;

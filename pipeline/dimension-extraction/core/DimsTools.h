#pragma once

#include "DimsCommon/DimsTools.h"

namespace DimsTJ {

using DimsCommon::DimsTools;
using DimsCommon::LibraryTools;
using DimsCommon::ModelFileTools;

// The pipeline's own pieces; the plug-in fills them once when it is loaded, tests may replace them.
DimsTools& Tools();

}  // namespace DimsTJ

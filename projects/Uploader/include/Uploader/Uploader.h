#pragma once

#include "os/Export.h"

// Picks a project file and hands its upload to the transfer manager; returns when the road ended.
// offerCost offers output cost files and cost packages; admitRevit admits quantity projects of kind
// "Revit".
KVX_EXTERN_C void Uploader(bool offerCost, bool admitRevit);

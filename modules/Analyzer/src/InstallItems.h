#pragma once

#include "AnalysisSteps.h"

namespace TavrelKVX_DA::run {

// Kinds 12 (consumption), 14 (over-height) and 13 (accessories): a record per item with one
// quantity per model (its plan; the accessories' quantity), marked with the model's entry
// "<model>$SLMD"; a model without the item has it absent at 0. Entry totals and the chart's
// breakdown (by item name) are quantities.
int RunInstallItems(const RunRequest& request);

}  // namespace TavrelKVX_DA::run

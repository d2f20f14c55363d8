#pragma once

#include "AnalysisSteps.h"

namespace TavrelKVX_DA::run {

// Kinds 3 and 4: a line per library and code, a heading line per chapter before its items (the
// chapters of a library in the order first met); an entry per unit project; line funds and
// unit-project funds from the six fees; the breakdown by library and chapter.
int RunCostBill(const RunRequest& request);
// Kind 5: a line per resource in the order of the reply, its size as the description;
// an entry "<unit project>$ZJXHL" per unit project; the breakdown by resource type.
int RunCostResources(const RunRequest& request);

}  // namespace TavrelKVX_DA::run

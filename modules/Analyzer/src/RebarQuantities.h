#pragma once

#include "AnalysisSteps.h"

namespace TavrelKVX_DA::run {

// Kinds 8 (weights) and 9 (joints): the rebar analyses answer by component type and component
// but not by floor, so they run floor by floor, each run selecting the floor's structure keys
// (all of a model the filters name whole or by region, or those of the checked keys on it) in
// place of the model. Records are kept for the plan, by model (its name), "grade#diameter", floor
// and component type (weights) or lap type (joints).
int RunRebarQuantities(const RunRequest& request);

}  // namespace TavrelKVX_DA::run

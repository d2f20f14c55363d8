#pragma once

// The kinds whose results take the civil form: a line per item (heading lines per chapter for bill and
// norm items), entries "<model>$SLMD" or the plan and fact under a time window, then one per property key.
#include "AnalysisSteps.h"

namespace TavrelKVX_DA::run {

// Kinds 15 and 16: the civil bill or norm items with their texts.
int RunCivilBill(const RunRequest& request);
// Kinds 17 and 18: the civil quantity items, a line per (name, size, unit), without prices.
int RunCivilQuantities(const RunRequest& request);
// Kinds 10 and 11: the installation bill or norm items.
int RunInstallBill(const RunRequest& request);
// Kinds 6 and 7: the rebar bill or norm items.
int RunRebarBill(const RunRequest& request);

}  // namespace TavrelKVX_DA::run

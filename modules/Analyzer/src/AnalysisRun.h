#pragma once

// The run of an analysis kind (GetAnalyzer), and the same run for an import.
#include <vector>

#include "AnalysisSteps.h"
#include "Arbor/DAInput.h"

namespace TavrelKVX_DA::run {

// Runs the kind over the inputs' filters as RunAnalysis does, without areas, and takes its rows into
// `out` in place of a result (the result in place stays).
int CaptureRun(const std::vector<IDAInput*>& inputs, int kind, const std::vector<CString>& keys, Captured& out);

}  // namespace TavrelKVX_DA::run

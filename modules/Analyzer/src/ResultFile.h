#pragma once

#include <string>

#include "Analyzer/Analyzer.h"

namespace TavrelKVX_DA {

// A result as the JSON text of a result file, and back (false, the result untouched, for a text that
// is not one).
std::string ResultToJson(const AnalysisResult& result);
bool ResultFromJson(const std::string& text, AnalysisResult& result);

}  // namespace TavrelKVX_DA

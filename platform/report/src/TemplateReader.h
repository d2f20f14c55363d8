#pragma once

#include "Model.h"

namespace report::detail {

// Builds the report's template part from a template tree; throws Error naming the place of what
// is wrong (an unknown element or attribute, a bad value, a name that refers to nothing).
void BuildFromTemplate(ReportNode& report, const TemplateElement& root);

}  // namespace report::detail

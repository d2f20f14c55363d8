#pragma once

#include "Model.h"

namespace report::detail {

// One generation (see Report::Start); `initialise` raises the initialise event first.
bool Generate(ReportNode& report, bool initialise);

// Hands a message to the installed handler (the viewer's prompter) or stderr.
void Announce(const CString& message);

}  // namespace report::detail

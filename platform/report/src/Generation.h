#pragma once

#include <functional>
#include <memory>

#include "Model.h"

namespace report::detail {

// One generation (see Report::Start); `initialise` raises the initialise event first. The result
// becomes the report's.
bool Generate(ReportNode& report, bool initialise);

// One generation that does not become the report's result. A report of more than kStreamedAbove
// records (not a cross-tab) hands its rows to `rows` as they are made, the result holding none, and
// gives each record back once its row is made (the group's bands read the first and the last); a
// shorter one is held whole. Null on failure (LastError and the message handler, as Generate). The
// sink is handed the report as made so far: its page, columns and title rows, which come before the rows.
constexpr std::size_t kStreamedAbove = 1000;
using RowSink = std::function<void(const Generated& made, GeneratedRow&& row)>;
std::shared_ptr<Generated> Generate(ReportNode& report, bool initialise, const RowSink& rows);

// Hands a message to the installed handler (the viewer's prompter) or stderr.
void Announce(const CString& message);

}  // namespace report::detail

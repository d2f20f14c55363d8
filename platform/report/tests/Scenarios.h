#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ReportKit/Generated.h"
#include "ReportKit/Report.h"

// Reports made the way the report, audit and dispatch modules make them, for the golden dumps and
// the output tests. Each gives the generated report, or null (with a test failure) when it fails.
namespace reporttest {

std::shared_ptr<const report::Generated> StatisticsOfTwoProjects();
// The same report with its sink, not yet run: each generation (Start, Export, Print) fills it.
report::Report StatisticsReport();
// The statistics template with the title, text columns of `width` cm titled by their names, and
// the records (one text per column); not yet run.
report::Report PlainReport(const std::string& title, const std::vector<std::string>& columns, double width,
                           std::vector<std::vector<std::string>> records);
std::shared_ptr<const report::Generated> RebarSummary();
std::shared_ptr<const report::Generated> DispatchBill();
std::shared_ptr<const report::Generated> AuditQuantityTargets();

}  // namespace reporttest

/*
 * Builds each scenario's report, dumps it as text and hands that to the golden comparison.
 */
#include <gtest/gtest.h>

#include "Golden.h"
#include "Scenarios.h"

namespace {

using namespace reporttest;

TEST(ReportGoldens, DumpsOfTheModulesReports)
{
    struct Case {
        const char* golden;
        std::shared_ptr<const report::Generated> (*make)();
    };
    const Case cases[] = {
        {"statistics-two-projects.txt", StatisticsOfTwoProjects},
        {"rebar-summary.txt", RebarSummary},
        {"dispatch-bill.txt", DispatchBill},
        {"audit-quantity-targets.txt", AuditQuantityTargets},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        auto g = c.make();
        // Guards the dereference below; a null report ends the whole test, so later cases are not
        // run.
        ASSERT_TRUE(g);
        ExpectMatchesGolden(report::Dump(*g), c.golden);
    }
}

}  // namespace

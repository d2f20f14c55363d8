// The catalogue texts of every floor of the civil-works fixture at scale 20, beside a walk of the
// same components' attribute sets through the model database alone, in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "AttributeMng.h"
#include "InstalledFixture.h"
#include "QVIMDB/QVIMDBManager.h"
#include "TestKit/BenchRounds.h"

namespace {

using namespace QVIMEXPIMP::Interface;

constexpr int kRounds = 5;

// The best of kRounds runs, in milliseconds.
double Best(const std::function<void()>& run)
{
    // Larger than any real timing, so the first round replaces it.
    double best = 1e300;
    // Taking the minimum keeps one round slowed by other load from spoiling the result. The
    // callable runs kRounds times, so it must reset whatever it counts.
    for (int i = 0; i < kRounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Counts the values of a component and all its descendants. A component without an attribute set
// adds nothing itself, but its children are still walked: lists of 4, 2 and 1 values with one
// child of 3 give 10.
size_t WalkAttributes(IQVIMComponent& component)
{
    size_t n = 0;
    if (IQVIMAttributeSet* set = component.GetAttributeSet(1))
        n += set->GetDisciplineValues(1).size() + set->GetCommonValues().size() + set->GetUserAttributes().size();
    if (component.HasChildren())
        for (const auto& [key, child] : component.GetChildren())
            if (child) n += WalkAttributes(*child);
    return n;
}

}  // namespace

int main()
{
    InstalledFixture fixture("tj", QVIM::QVIM_PRODUCT_TJ, {"--scale", "20"});
    if (!fixture.Ok()) {
        std::fprintf(stderr, "AttrCatalogBench: the fixture could not be generated and bound\n");
        return 1;
    }
    CQVIMDBManager& manager = *fixture.Manager();
    IQVIMProjectObject* project = fixture.Project();
    AttrCatalog::CAttributeMng catalogue;
    if (!catalogue.Init(&manager, project, 1)) return 1;
    const auto floors = catalogue.Floors();

    size_t texts = 0;
    const double ours = Best([&] {
        // Reset in each round, so the printed count is that of one pass and not of five.
        texts = 0;
        for (const auto& [code, id] : floors) {
            CString key = code;
            AttrMng_Extract::AttributeTexts out;
            catalogue.GetAttributes(key, out);
            texts += out.size();
        }
    });
    size_t values = 0;
    const double plain = Best([&] {
        values = 0;
        IQVIMSelectionView* view = manager.GetBoundQVIMRWProjectObjectPtr()->GetSelectionView();
        for (const auto& [code, id] : floors) {
            // Selecting with the catalogue's own domains keeps this walk on the same components as
            // the timing above. The selection comes before the collection is fetched, and Finish
            // ends each collection before the next floor is selected.
            view->Select(id, catalogue.Domains());
            IQVIMComponentCollection* collection = project->GetComponentCollection(1);
            for (const auto& [key, component] : collection->GetComponents())
                if (component) values += WalkAttributes(*component);
            collection->Finish();
        }
    });
    std::printf("AttrCatalogBench: %zu floors, %zu texts, %zu raw values\n", floors.size(), texts, values);
    std::printf("GetAttributes, every floor:     %8.2f ms\n", ours);
    std::printf("attribute sets through QVIMDB: %8.2f ms\n", plain);
    // A zero baseline prints ratio 0.00 instead of dividing by zero.
    std::printf("ratio: %.2f (goal: at most 3)\n", plain > 0 ? ours / plain : 0.0);
    // The goal is tested as a product, so it needs no division: 30 ms against 12 ms passes, as the
    // limit is 36.
    TestKit::PrintGoalRow("GetAttributes, every floor, beside the attribute sets through QVIMDB", ours, plain, "ms",
                          "<= 3x", ours <= 3 * plain);
    // Released while the fixture, which provides the manager and project given to Init, is still
    // alive.
    catalogue.Release();
    // The exit code does not depend on the ratio; a missed goal shows only in the printed row.
    return 0;
}

// Binding a scaled rebar model and walking every bar and component through the manager, beside a
// plain SQLite scan of the same rows of the same database in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "ModelDbTestKit/ModelBuilder.h"
#include "QVIMDB/QVIMDBManager.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"

namespace {

using namespace QVIMEXPIMP::Interface;
namespace fs = std::filesystem;

// Ten bars for each component; both benchmarks use the sum of the two, 220000, as their items per
// iteration.
constexpr int kBars = 200000;
constexpr int kComponents = 20000;

// The files both benchmarks read, written once per process. The temporary folder is a member, so
// it lives as long as the paths into it.
struct Fixture {
    TestKit::TempFolder temp{"modeldbbench"};
    std::string root, package, db;

    Fixture()
    {
        // File names are appended without a separator, so the path has to end in one.
        root = temp.Path();
        package = root + "Project.qvim";
        db = root + "Project.ld";
        fs::create_directories(root + "work");
        ModelDbTestKit::WriteConfiguration(root);
        ModelDbTestKit::Model m;
        m.product = 0;
        m.floors = {ModelDbTestKit::MakeFloor(L"F1", L"1", L"首层")};
        for (long long c = 0; c < kComponents; ++c)
            m.listComponents.push_back({c, 1LL, 1LL, std::wstring(L"KZ") + std::to_wstring(c), std::wstring(L"comp")});
        for (long long b = 0; b < kBars; ++b) {
            ModelDbTestKit::ListRow bar(30, ModelDbTestKit::Field(std::wstring()));
            // Deals the bars out in turn: bars 0, 20000 and 40000 all belong to component 0, so
            // neighbouring bars have different components.
            bar[0] = b % kComponents;
            bar[1] = 12.0;
            // Every third bar, starting with bar 0, carries the 0x200 flag; the others carry none.
            bar[2] = b % 3 ? 0LL : 0x200LL;
            bar[6] = std::wstring(L"接头个数1");
            bar[28] = 1LL;
            m.rebars.push_back(bar);
        }
        // Database and package come from the same model, so the plain scan and the manager walk
        // equal rows.
        ModelDbTestKit::WriteModelDatabase(m, db);
        ModelDbTestKit::WriteModelPackage(m, package);
    }
    static Fixture& Get()
    {
        // Built on the first call. The benchmarks call this before their timed loop, which keeps
        // the writing of the files out of the measurement.
        static Fixture f;
        return f;
    }
};

std::wstring W(const std::string& s) { return os::text::FromUtf8(s); }

// Each iteration pays for a new manager, the unpacking and binding of the package, the walk over
// both lists and the release, not for the walk alone.
void BindAndWalk(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    for (auto _ : state) {
        CQVIMDBManager manager(W(f.root + "QVIM_DB_Template.db"), W(f.root + "QVIMDataLoadConfig.xml"),
                               W(f.root + "QVIMDataSaveConfig.xml"), W(f.root + "work"));
        IQVIMProjectObject* project = nullptr;
        std::wstring folder;
        if (!manager.BoundQVIMRWProjectObject(QVIM::QVIM_PRODUCT_GJ, W(f.package), folder, project, true)) {
            state.SkipWithError("bind failed");
            break;
        }
        long long sum = 0;
        for (IQVIMList* list : {project->GetModel()->GetComponents(), project->GetModel()->GetRebars()}) {
            const int count = list->GetCount();
            for (int i = 0; i < count; ++i) {
                // The item is valid only until the next GetItem of its list, so its fields are
                // read at once.
                IQVIMListItem* item = list->GetItem(i);
                sum += item->GetInt(1) + item->GetInt(3) + static_cast<long long>(item->GetText(7).size());
            }
        }
        // Uses the sum, so that the compiler cannot drop the reads that produce it.
        benchmark::DoNotOptimize(sum);
        // Has to come before ReleaseDBMemory, which ends the life of the project object.
        project->Release();
        manager.ReleaseDBMemory();
    }
    state.SetItemsProcessed(state.iterations() * (kBars + kComponents));
}

// The baseline opens the database file directly, so it has no unpacking or binding to pay for.
void PlainSqliteScan(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(f.db.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        long long sum = 0;
        // Whole rows, as the manager's items offer them; the same three fields are read.
        for (const char* sql : {"select * from gj_component order by seq", "select * from gj_rebar order by seq"}) {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                // SQLite gives null for a NULL column, which counts as empty below. The conversion
                // to wide text is there because the manager's GetText returns wide text too.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 7));
                sum += sqlite3_column_int64(stmt, 1) + sqlite3_column_int64(stmt, 3) +
                       static_cast<long long>(os::text::FromUtf8(text ? text : "").size());
            }
            // Statements are finalized before the close, since sqlite3_close refuses a connection
            // that still has open ones.
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (kBars + kComponents));
}

}  // namespace

BENCHMARK(BindAndWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSqliteScan)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

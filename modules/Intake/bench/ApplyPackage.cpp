// The server applying an import package of bill quantities against the same updates as prepared SQLite
// statements in one transaction, on two stores made alike: the server's tables of the user, project,
// common and civil-works halves, one processed civil version with two quantity rows per bill item.
#include "ApplyPackage.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "PlatformServer/CommonModule.h"
#include "PlatformServer/InverseImport.h"
#include "PlatformServer/ProjectModule.h"
#include "PlatformServer/ServiceModule.h"
#include "PlatformServer/TJModule.h"
#include "PlatformServer/UserModule.h"

using namespace platform_server;

namespace {

// The series and attribute have to match the inverse_status row of the seed below: both sides free
// that row by them.
constexpr std::int64_t kSeries = 1;
const char* const kAttr = "CB";
constexpr int kRounds = 7;

// The bench's version: enterprise, department, series, its processed version, two rows a bill item.
const char* const kSeed = R"sql(
    INSERT INTO enterprise (id, code, name) VALUES (1, '1001', 'bench');
    INSERT INTO department (id, enterprise_id, name) VALUES (1, 1, 'bench');
    INSERT INTO project_serial (id, enterprise_id, department_id, name, kind) VALUES (1, 1, 1, 'bench', '土建预算');
    INSERT INTO project (id, serial_id, name, process_status, create_date, upload_date) VALUES (1, 1, 'bench', '处理成功', 0, 0);
    INSERT INTO inverse_status (serial_id, attribute, data_type, status, user_name, rectime) VALUES (1, 'CB', 'TJQD', 1, 'admin', 0);
)sql";

// Run once for each side with the same number of items, so that the two databases start with equal
// rows. False means the store can't be used.
bool MakeStore(Store& store, const std::string& path, int items)
{
    const ServiceModules modules = {&UserModule(), &ProjectModule(), &CommonModule(), &TJModule()};
    std::string error;
    if (!OpenStore(store, path, modules, error) || !RunSeedScript(store, kSeed, error)) {
        std::fprintf(stderr, "store: %s\n", error.c_str());
        return false;
    }
    auto use = store.Write();
    Statement rows(
        store,
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
        "INSERT INTO tj_row (project_id, row_set, item_key, floor, zone, comp_key, period, plan_e4, fact_e4) "
        "SELECT 1, 'QD', printf('0101%08d', i / 2), '1', 'A区', '101', '2024-01', 10000 + i, 0 FROM n");
    // Two rows an item: i runs from 0 to 2 × items - 1 and i / 2 is a whole-number division, so i
    // = 0 and 1 share the key 010100000000. The keys must be formed like those of the caller's
    // values, or no row is found for them. Plans are in ten-thousandths and differ by row: 10000
    // is 1.0000, 10001 is 1.0001.
    return rows.Bind(1, static_cast<std::int64_t>(items) * 2).Run();
}

// The peer: per item its rows and plans, the value spread over them in proportion (the remainder of
// the rounding on the last), each row's quantity set; then the attribute free again.
bool PeerApply(sqlite3* db, const std::vector<std::pair<std::string, std::string>>& values)
{
    sqlite3_stmt* rows = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* release = nullptr;
    // The chain stops at the first failure and leaves the later statements null. The loop and the
    // release are then skipped, and the end of the function rolls back.
    bool ok =
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(
            db,
            "SELECT id, plan_e4 FROM tj_row WHERE project_id = ? AND is_new = 0 AND row_set = 'QD' AND item_key = ?",
            -1, &rows, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db,
                           "INSERT INTO tj_row_qty (row_id, attr, qty_e4) VALUES (?, ?, ?) "
                           "ON CONFLICT DO UPDATE SET qty_e4 = excluded.qty_e4",
                           -1, &put, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db,
                           "UPDATE inverse_status SET status = 0, rectime = strftime('%s', 'now') "
                           "WHERE serial_id = ? AND attribute = ? AND status = 1",
                           -1, &release, nullptr) == SQLITE_OK;
    std::vector<std::pair<std::int64_t, std::int64_t>> found;
    for (std::size_t v = 0; ok && v < values.size(); ++v) {
        const auto& [key, value] = values[v];
        found.clear();
        sqlite3_bind_int64(rows, 1, 1);
        sqlite3_bind_text(rows, 2, key.c_str(), static_cast<int>(key.size()), SQLITE_STATIC);
        double plan = 0;
        // All rows of the item are read before any is written, because each share needs the sum of
        // the plans.
        while (sqlite3_step(rows) == SQLITE_ROW) {
            found.emplace_back(sqlite3_column_int64(rows, 0), sqlite3_column_int64(rows, 1));
            plan += static_cast<double>(found.back().second) / 10000.0;
        }
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so this
        // has to come before the next key.
        sqlite3_reset(rows);
        // Kept as a whole number of ten-thousandths, the unit of qty_e4: "100.25" becomes 1002500.
        const double target = std::round(std::strtod(value.c_str(), nullptr) * 10000.0);
        double given = 0;
        for (std::size_t i = 0; ok && i < found.size(); ++i) {
            // The last row takes what is left, so the parts add up to the target exactly. A single
            // row gets all of it without dividing by the plan.
            double q = target - given;
            if (i + 1 < found.size()) {
                // For "100.00" over plans 1.0000 and 1.0001 the target is 1000000: the first row
                // gets 1 / 2.0001 of it, rounded to 499975, and the last one the remaining 500025.
                q = std::round(static_cast<double>(found[i].second) / 10000.0 / plan * target);
                given += q;
            }
            sqlite3_bind_int64(put, 1, found[i].first);
            sqlite3_bind_text(put, 2, kAttr, -1, SQLITE_STATIC);
            sqlite3_bind_int64(put, 3, static_cast<sqlite3_int64>(std::llround(q)));
            ok = sqlite3_step(put) == SQLITE_DONE;
            sqlite3_reset(put);
        }
    }
    // The update matches status 1, so it changes a row only if the attribute was held before the
    // round.
    if (ok) {
        sqlite3_bind_int64(release, 1, kSeries);
        sqlite3_bind_text(release, 2, kAttr, -1, SQLITE_STATIC);
        ok = sqlite3_step(release) == SQLITE_DONE;
    }
    // Finalizing a null statement does nothing, so a failed prepare needs no path of its own.
    sqlite3_finalize(rows);
    sqlite3_finalize(put);
    sqlite3_finalize(release);
    // The transaction is ended first and `ok` tested after it: with the operands the other way
    // round a failed run would skip its ROLLBACK.
    return sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
}

// Held again before each round, as the import dialog holds it.
bool Hold(Store& store)
{
    // Applying sets the status back to 0, so without this a later round would not start from the
    // same state as the first.
    auto use = store.Write();
    return store.Exec("UPDATE inverse_status SET status = 1");
}

}  // namespace

bool TakeTurns(const std::vector<std::function<bool()>>& sides, int rounds, std::vector<TestKit::BenchRounds>& of)
{
    // One entry for each side, in the order of `sides`; earlier content is dropped.
    of.assign(sides.size(), {});
    for (const auto& side : sides)
        if (!side()) return false;  // warm
    for (int i = 0; i < rounds; ++i)
        for (std::size_t s = 0; s < sides.size(); ++s) {
            bool ok = true;
            // The timer returns seconds, so the outcome of the run leaves through `ok`. The time
            // of a failing run is already recorded when the function gives up.
            of[s].seconds.push_back(TestKit::Seconds([&] { ok = sides[s](); }));
            if (!ok) return false;
        }
    return true;
}

void PrintPair(const std::string& what, const char* ours, const char* peer, const TestKit::BenchRounds& a,
               const TestKit::BenchRounds& b, const std::string& goalFigure, double goal)
{
    // The ratio is ours over the peer's: above 1 means ours took longer.
    std::printf("%s: %s %.3f s, %s %.3f s, ratio %.2f (best %.2f), medians of %zu rounds\n", what.c_str(), ours,
                a.Median(), peer, b.Median(), a.Median() / b.Median(), a.Best() / b.Best(), a.seconds.size());
    if (goalFigure.empty()) return;
    char limit[32];
    std::snprintf(limit, sizeof limit, "<= %.1fx", goal);
    // Seconds become milliseconds for the row, while the goal is judged on the medians as
    // measured.
    TestKit::PrintGoalRow(goalFigure, a.Median() * 1e3, b.Median() * 1e3, "ms", limit, a.Median() <= goal * b.Median());
}

void RunApplyPair(const std::string& folder, const std::string& packagePath,
                  const std::vector<std::pair<std::string, std::string>>& values)
{
    Store ours;
    Store peerStore;
    // The file name is appended as it is, so `folder` has to end with a separator.
    if (!MakeStore(ours, folder + "ours.db", static_cast<int>(values.size())) ||
        !MakeStore(peerStore, folder + "peer.db", static_cast<int>(values.size())))
        return;
    // The store was needed just to create and fill the file; from here the peer works on it
    // through its own plain connection.
    peerStore.Close();
    sqlite3* peer = nullptr;
    if (sqlite3_open((folder + "peer.db").c_str(), &peer) != SQLITE_OK) return;
    // Foreign key enforcement belongs to the connection in SQLite, so it has to be switched on
    // again here.
    sqlite3_exec(peer, "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL;", nullptr, nullptr, nullptr);

    std::string reason;
    std::vector<TestKit::BenchRounds> rounds;
    const bool ok =
        TakeTurns({[&] {
                       // Holding is part of the timed work on both sides, so it doesn't tilt the
                       // ratio.
                       if (!Hold(ours)) return false;
                       // The package is read before the transaction begins, so a refused one
                       // returns with nothing to roll back.
                       const ImportPackage package = ReadImportPackage(packagePath, "TJQD");
                       if (!package.reason.empty()) {
                           reason = package.reason;
                           return false;
                       }
                       auto use = ours.Write();
                       if (!ours.Exec("BEGIN IMMEDIATE")) return false;
                       const bool ok = ApplyImportPackage(ours, kSeries, kAttr, "TJQD", package, reason);
                       // COMMIT or ROLLBACK runs in either case; a failed COMMIT also fails the
                       // round.
                       return ours.Exec(ok ? "COMMIT" : "ROLLBACK") && ok;
                   },
                   [&] {
                       return sqlite3_exec(peer, "UPDATE inverse_status SET status = 1", nullptr, nullptr, nullptr) ==
                                  SQLITE_OK &&
                              PeerApply(peer, values);
                   },
                   // The package's read alone (unzipped, every row checked): work the peer, which holds the values
                   // already, does not do.
                   [&] { return ReadImportPackage(packagePath, "TJQD").reason.empty(); }},
                  kRounds, rounds);
    sqlite3_close(peer);
    if (!ok) {
        std::printf("server applying a %zu-row package: failed (%s)\n", values.size(), reason.c_str());
        return;
    }
    PrintPair("server applying a " + std::to_string(values.size()) + "-row package", "server", "prepared statements",
              rounds[0], rounds[1], "bill-package import by the server beside prepared statements (median)", 1.2);
    // Subtracted round by round, as both runs of a round were made close together: 0.50 s with a
    // read of 0.20 s counts as 0.30 s.
    TestKit::BenchRounds applied;  // each round's server time without its round's read of the package
    for (std::size_t i = 0; i < rounds[0].seconds.size(); ++i)
        applied.seconds.push_back(rounds[0].seconds[i] - rounds[2].seconds[i]);
    // Five characters of the milliseconds are enough for the label: "123.456789" is cut to
    // "123.4". The empty goal figure leaves out the goal row, so the 0 is not used.
    PrintPair("  the same without the package's read (" + std::to_string(rounds[2].Median() * 1e3).substr(0, 5) +
                  " ms a read)",
              "server", "prepared statements", applied, rounds[1], "", 0);
}

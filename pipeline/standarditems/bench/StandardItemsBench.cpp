// InitLibrary of a 50,000-item bill library and 200,000 GetItem calls, beside a peer measured in the
// same run: the same SQLite tables read into std::maps with plain sqlite3 calls and the same look-ups
// (one map search and the walk up the chapter chain each). Each figure is the min and median of five
// rounds; the ratio compares the medians.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ItemVault/LibraryWriter.h"
#include "StandardItems/StdLibInfo.h"
#include "os/TextCodec.h"

namespace {

// Also the modulus of the look-up sequence: 7919 is a prime that does not divide 50000, so (i *
// 7919) % kItems passes through all the items before it repeats.
constexpr int kItems = 50000;
// Four full passes over the 50000 items. The largest product, 199999 * 7919 = 1583792081, still
// fits a 32-bit int; raising this much further would overflow it.
constexpr int kLookups = 200000;
constexpr int kRounds = 5;
using Clock = std::chrono::steady_clock;

std::wstring Code(int i)
{
    // Nine characters and the terminator fit in 16: item 42 becomes "010000042". Seven digits keep
    // the codes distinct for any i below ten million.
    wchar_t code[16];
    std::swprintf(code, 16, L"01%07d", i);
    return code;
}

// 20 top chapters with 10 sub-chapters each, 220 in all. Top ids run from 1 to 20 and sub ids from
// 100 to 2009, so they cannot collide.
ItemVault::LibraryContent Library()
{
    ItemVault::LibraryContent c;
    c.kind = ItemVault::LibraryKind::Bill;
    c.profile = {12, 3};
    for (int top = 1; top <= 20; ++top) {
        c.chapters.push_back({top, 0, L"T" + std::to_wstring(top), L"第" + std::to_wstring(top) + L"章", 1});
        for (int sub = 0; sub < 10; ++sub) {
            const int id = 100 * top + sub;
            c.chapters.push_back({id, top, L"S" + std::to_wstring(id), L"第" + std::to_wstring(sub) + L"节", 1});
        }
    }
    // The last field picks the item's sub-chapter: item 37 gets 100 * (1 + 17) + 7 = 1807, the
    // eighth under top chapter 18. As i % 20 also fixes i % 10, the items share 20 of the 200
    // sub-chapters.
    for (int i = 0; i < kItems; ++i)
        c.billItems.push_back(
            {Code(i), L"项目" + std::to_wstring(i), L"m3", L"特征描述", L"工作内容", 100 * (1 + i % 20) + i % 10});
    return c;
}

struct Result {
    double initMs = 0;
    double lookupMs = 0;
    // Look-ups that ended with a non-empty chapter path. It stays 0 when a library cannot be
    // opened, which main takes as a failed round.
    std::size_t found = 0;
};

// Makes a new manager for the round, so no round profits from tables loaded by an earlier one. Its
// destruction comes after the last clock reading and is not measured.
Result Ours(const std::string& path)
{
    Result r;
    const auto start = Clock::now();
    auto qd = GetStdQDInfo();
    if (!qd->InitLibrary(os::text::FromUtf8(path))) return r;
    const auto loaded = Clock::now();
    for (int i = 0; i < kLookups; ++i) {
        // Fresh for each look-up: GetItem puts the path in front of what ChapterPath already
        // holds, so a reused record would grow with every call.
        ZJPUBLIB::StdItemInfo info;
        if (qd->GetItem(Code((i * 7919) % kItems), info)) r.found += info.ChapterPath.size() > 0;
    }
    const auto done = Clock::now();
    r.initMs = std::chrono::duration<double, std::milli>(loaded - start).count();
    r.lookupMs = std::chrono::duration<double, std::milli>(done - loaded).count();
    return r;
}

Result Peer(const std::string& path)
{
    struct Row {
        std::wstring code, name, unit;
        int chapter;
    };
    struct Chapter {
        int parent;
        std::wstring code, name;
    };
    // The text belongs to SQLite and ends with the next step or finalize, so it is converted to a
    // string of its own at once. A NULL column gives an empty string.
    auto text = [](sqlite3_stmt* s, int col) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
        return t ? os::text::FromUtf8(t) : std::wstring();
    };
    Result r;
    const auto start = Clock::now();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return r;
    std::map<std::wstring, Row> items;
    std::map<int, Chapter> chapters;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT t1, t2, t3, chapter FROM items ORDER BY seq", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        Row row{text(s, 0), text(s, 1), text(s, 2), sqlite3_column_int(s, 3)};
        // A later row replaces an earlier one with the same code, the rule ItemIndex follows too.
        items[row.code] = row;
    }
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db, "SELECT id, parent, code, name FROM chapters ORDER BY seq", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        chapters.emplace(sqlite3_column_int(s, 0), Chapter{sqlite3_column_int(s, 1), text(s, 2), text(s, 3)});
    sqlite3_finalize(s);
    // Closed before the clock is read, as InitLibrary also disconnects before it returns; both
    // load times include the closing.
    sqlite3_close(db);
    const auto loaded = Clock::now();
    for (int i = 0; i < kLookups; ++i) {
        // The same code sequence as in Ours, with the cost of building the code inside both
        // timings.
        const auto it = items.find(Code((i * 7919) % kItems));
        if (it == items.end()) continue;
        std::wstring path;
        // Item 37 starts at chapter 1807, then chapter 18's name goes in front, and parent 0 ends
        // the walk. The separator after the last name stays here, while FillChapter trims it.
        for (auto c = chapters.find(it->second.chapter); c != chapters.end(); c = chapters.find(c->second.parent)) {
            path = c->second.name + L"φ" + path;
            if (c->second.parent == 0) break;
        }
        r.found += path.size() > 0;
    }
    const auto done = Clock::now();
    r.initMs = std::chrono::duration<double, std::milli>(loaded - start).count();
    r.lookupMs = std::chrono::duration<double, std::milli>(done - loaded).count();
    return r;
}

struct Figure {
    double min, median;
};

// Takes a copy, so sorting leaves the caller's rounds in order; "both" pairs them by index
// afterwards. The vector must not be empty. With five rounds v[2] is the middle one; an even count
// would give the upper of the two middle values.
Figure Summary(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2]};
}

}  // namespace

int main()
{
    // The process id keeps benches running at the same time from sharing a library file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kvx-stditems-bench-" + std::to_string(getpid()) + ".qdk")).string();
    std::string error;
    if (!ItemVault::WriteLibrary(path, Library(), error)) {
        std::fprintf(stderr, "StandardItemsBench: %s\n", error.c_str());
        return 1;
    }
    std::vector<double> oursInit, oursLookup, peerInit, peerLookup;
    for (int round = 0; round < kRounds; ++round) {
        const Result o = Ours(path), p = Peer(path);
        // The codes asked for all exist and their chapters have names, so both sides must reach
        // 200000. Anything less means the timings would compare unequal work.
        if (o.found != kLookups || p.found != kLookups) {
            std::fprintf(stderr, "StandardItemsBench: look-ups found %zu and %zu of %d\n", o.found, p.found, kLookups);
            std::filesystem::remove(path);
            return 1;
        }
        oursInit.push_back(o.initMs), oursLookup.push_back(o.lookupMs);
        peerInit.push_back(p.initMs), peerLookup.push_back(p.lookupMs);
    }
    std::filesystem::remove(path);
    std::printf("StandardItems: %d bill items, %d look-ups; ms min / median, StandardItems then the std::map peer\n",
                kItems, kLookups);
    // A ratio above 1 means StandardItems took longer than the peer; a peer median of zero prints
    // 0 instead of dividing.
    auto row = [](const char* what, const std::vector<double>& ours, const std::vector<double>& peer) {
        const Figure o = Summary(ours), p = Summary(peer);
        std::printf("  %-12s %9.1f / %9.1f   %9.1f / %9.1f   ratio %5.2f\n", what, o.min, o.median, p.min, p.median,
                    p.median > 0 ? o.median / p.median : 0.0);
    };
    row("InitLibrary", oursInit, peerInit);
    row("GetItem", oursLookup, peerLookup);
    // Sums the two phases round by round, so the median is that of whole rounds and may differ
    // from the sum of the two medians above.
    std::vector<double> oursAll, peerAll;
    for (int i = 0; i < kRounds; ++i)
        oursAll.push_back(oursInit[i] + oursLookup[i]), peerAll.push_back(peerInit[i] + peerLookup[i]);
    row("both", oursAll, peerAll);
    return 0;
}

// The serial-file merge of 2,000 block outputs of 15 tables each (no serial files) beside loading the
// same files with TextArchive and appending the same bytes with plain stdio; and a 50,000-item bill
// library's InitLibrary with 200,000 GetItem calls beside reading the same SQLite tables into a
// std::map and the same look-ups, each building GetItem's record (code, name, unit, chapter code and
// the chapter path walked up the chapters). Prints the times and their ratios.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BlockOutput/BlockOutput.h"
#include "ItemVault/LibraryWriter.h"
#include "SerialFiles/SerialFiles.h"
#include "StandardItems/StdLibInfo.h"
#include "TestKit/BenchRounds.h"
#include "TestKit/TempFolder.h"
#include "TextArchive/TextArchive.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace {

constexpr int kOutputs = 2000;
constexpr int kTables = 15;
constexpr int kRowsPerTable = 8;
constexpr int kLibraryItems = 50000;
constexpr int kLookups = 200000;

using Clock = std::chrono::steady_clock;

double Seconds(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

CString W(const std::string& s) { return os::text::FromUtf8(s); }

std::string Output(int n)
{
    BlockOutput out;
    out.projectId = 1;
    out.projectKey = L"KEY";
    out.blockKey1 = CString::Formatted(L"第%d层", n / 20 + 1);
    out.blockKey2 = CString::Formatted(L"%d", n % 20 + 1);
    out.checkCodes[L"block"] = CString::Formatted(L"%032d", n);
    for (int t = 0; t < kTables; ++t) {
        CString rows;
        for (int r = 0; r < kRowsPerTable; ++r)
            rows += CString::Formatted(L"%d\t%d\t构件%d\t%d.%03d\tm3\t%s\r\n", n, r, t, r * 7, n % 1000, L"混凝土C30");
        out.tables.push_back(new ImportTableData{CString::Formatted(L"tj_table%02d", t), rows});
    }
    return TextArchive::SaveToText(out) + "\n";
}

// Loads each file and appends its tables' rows with stdio, as the merge's bare work.
bool PlainMerge(const std::string& import, const std::string& upload)
{
    for (const os::FindEntry& e : os::FindFiles(W(import + "*"))) {
        std::string bytes;
        BlockOutput out;
        if (!os::ReadFile(W(import) + e.name, bytes) || !TextArchive::LoadFromText(bytes, out)) return false;
        for (const ImportTableData* t : out.tables) {
            FILE* f = std::fopen((upload + "KEY." + os::text::ToUtf8(t->name)).c_str(), "ab");
            if (!f) return false;
            const std::string rows = os::text::ToUtf8(t->rows);
            std::fwrite(rows.data(), 1, rows.size(), f);
            std::fclose(f);
        }
    }
    return true;
}

bool MergeBench(const std::string& root)
{
    for (const char* f : {"import", "upload", "serial", "plain"}) os::CreateDirectory(W(root + f));
    for (int n = 0; n < kOutputs; ++n)
        if (!os::WriteFile(W(root + "import/" + "Res-" + std::to_string(n)), Output(n))) return false;
    std::vector<BlockCheckRecord> blocks;
    std::vector<DimCheckRecord> dims;
    bool merged = false, ok = false;
    CString replacement;
    const double merge = Seconds([&] {
        ok = GetSerialFilesInterface()->MergeAndUpload(
            {W(root + "import/"), W(root + "upload/"), W(root + "serial/"), 1, L"KEY"}, blocks, dims, merged,
            replacement);
    });
    bool plainOk = false;
    const double plain = Seconds([&] { plainOk = PlainMerge(root + "import/", root + "plain/"); });
    if (!ok || !plainOk) {
        std::printf("merge failed\n");
        return false;
    }
    std::string a, b;
    os::ReadFile(W(root + "upload/KEY.tj_table07"), a);
    os::ReadFile(W(root + "plain/KEY.tj_table07"), b);
    std::printf("%-52s %9.3f s  (%zu check codes)\n", "MergeAndUpload, 2000 outputs x 15 tables", merge, blocks.size());
    std::printf("%-52s %9.3f s  (same bytes: %s)\n", "LoadFromText + stdio appends, same files", plain,
                a == b ? "yes" : "NO");
    std::printf("%-52s %9.2f (goal: at most 1.5)\n", "ratio", merge / plain);
    TestKit::PrintGoalRow("MergeAndUpload, 2000 outputs x 15 tables, beside LoadFromText + stdio appends", merge, plain,
                          "s", "<= 1.5x", merge <= 1.5 * plain);
    return true;
}

ItemVault::LibraryContent BigBillLibrary()
{
    ItemVault::LibraryContent c;
    c.kind = ItemVault::LibraryKind::Bill;
    c.profile = {12, 3};
    for (int ch = 1; ch <= 100; ++ch)
        c.chapters.push_back(
            {ch, ch <= 10 ? 0 : (ch - 1) / 10, CString::Formatted(L"%04d", ch), CString::Formatted(L"章节%d", ch), 1});
    for (int i = 0; i < kLibraryItems; ++i)
        c.billItems.push_back({CString::Formatted(L"%09d", 10000000 + i), CString::Formatted(L"清单项%d", i), L"m3",
                               L"项目特征", L"工作内容", 11 + i % 90});
    return c;
}

struct PlainItem {
    std::wstring code, name, unit;
    int chapter;
};

struct PlainChapter {
    int parent;
    std::wstring code, name;
};

// What GetItem hands back: the item's texts, its chapter's code and the chapter names top down.
struct PlainRecord {
    std::wstring code, name, unit, chapterCode, chapterPath;
};

bool LookupBench(const std::string& root)
{
    const std::string path = root + "bench.qdk";
    std::string error;
    if (!ItemVault::WriteLibrary(path, BigBillLibrary(), error)) {
        std::printf("library not written: %s\n", error.c_str());
        return false;
    }
    std::vector<CString> codes;
    for (int i = 0; i < kLibraryItems; ++i)
        codes.push_back(CString::Formatted(L"%09d", 10000000 + (i * 7919) % kLibraryItems));
    int found = 0;
    bool initialised = false;
    const double items = Seconds([&] {
        auto info = GetStdQDInfo();
        initialised = info->InitLibrary(W(path));
        for (int i = 0; i < kLookups; ++i) {
            // A fresh record per look-up, as the modules pass one: the chapter path is put in front of
            // what the record holds.
            ZJPUBLIB::StdItemInfo item;
            found += info->GetItem(codes[i % kLibraryItems], item) ? 1 : 0;
        }
    });
    int plainFound = 0;
    const double plain = Seconds([&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        std::map<int, PlainChapter> chapters;
        std::map<std::wstring, PlainItem> table;
        sqlite3_stmt* s = nullptr;
        const auto text = [&s](int col) {
            return os::text::FromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, col)));
        };
        sqlite3_prepare_v2(db, "SELECT id, parent, code, name FROM chapters", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            chapters[sqlite3_column_int(s, 0)] = {sqlite3_column_int(s, 1), text(2), text(3)};
        sqlite3_finalize(s);
        sqlite3_prepare_v2(db, "SELECT t1, t2, t3, chapter FROM items", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) table[text(0)] = {text(0), text(1), text(2), sqlite3_column_int(s, 3)};
        sqlite3_finalize(s);
        sqlite3_close(db);
        for (int i = 0; i < kLookups; ++i) {
            const auto it = table.find(codes[i % kLibraryItems]);
            if (it == table.end()) continue;
            // The same record as GetItem's: the chapter path walked up the chapter map.
            const PlainItem& found = it->second;
            PlainRecord item{found.code, found.name, found.unit, {}, {}};
            auto c = chapters.find(found.chapter);
            if (c != chapters.end()) item.chapterCode = c->second.code;
            for (; c != chapters.end(); c = chapters.find(c->second.parent)) {
                item.chapterPath = c->second.name + L"φ" + item.chapterPath;
                if (c->second.parent == 0) break;
            }
            if (!item.chapterPath.empty()) item.chapterPath.pop_back();
            plainFound += item.name.empty() || item.chapterPath.empty() ? 0 : 1;
        }
    });
    if (!initialised || found != kLookups || plainFound != kLookups) {
        std::printf("look-ups failed (%d, %d)\n", found, plainFound);
        return false;
    }
    std::printf("%-52s %9.3f s\n", "InitLibrary + 200000 GetItem, 50000 bill items", items);
    std::printf("%-52s %9.3f s\n", "SQLite tables into std::map + same look-ups", plain);
    std::printf("%-52s %9.2f (goal: at most 2)\n", "ratio", items / plain);
    TestKit::PrintGoalRow("InitLibrary + 200000 GetItem beside SQLite tables into std::map + the same look-ups", items,
                          plain, "s", "<= 2x", items <= 2 * plain);
    return true;
}

}  // namespace

int main()
{
    TestKit::TempFolder temp("transferbench");
    if (!temp.Ok()) return 1;
    const bool merge = MergeBench(temp.Path());
    const bool lookups = LookupBench(temp.Path());
    return merge && lookups ? 0 : 1;
}

// ItemVault loaded by name as its callers load it: libraries written by the writer read back record
// by record, and files that are not our libraries refused without harm.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../fuzz/ReadWholeLibrary.h"
#include "ItemVault/CommonVisitor.h"
#include "ItemVault/LibraryWriter.h"
#include "ItemVaultGen/InstalledTree.h"
#include "TestKit/FileBytes.h"
#include "TestKit/TempFolder.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace {

using namespace ItemVault;

CString W(const std::string& s) { return os::text::FromUtf8(s); }

template <class List>
void DeleteAll(List& list)
{
    for (auto* p : list) delete p;
    list.clear();
}

void DeleteAll(ChapterTable& table)
{
    for (auto& [id, p] : table) delete p;
    table.clear();
}

// The library loaded from the program folder and one visitor of it.
class ItemVaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.Ok());
        module = os::LoadModule(L"ItemVault.dll");
        ASSERT_NE(module, nullptr) << os::text::ToUtf8(os::LastModuleError().GetString());
        get = reinterpret_cast<ICommonVisitor* (*)()>(os::FindSymbol(module, "GetCommonVisitor"));
        free = reinterpret_cast<void (*)(ICommonVisitor*)>(os::FindSymbol(module, "FreeCommonVisitor"));
        ASSERT_TRUE(get && free);
        visitor = get();
        ASSERT_NE(visitor, nullptr);
    }
    void TearDown() override
    {
        if (visitor) free(visitor);
        if (module) os::FreeModule(module);
    }
    std::string Write(const std::string& name, const LibraryContent& content)
    {
        const std::string path = temp.Path() + name;
        std::string error;
        EXPECT_TRUE(WriteLibrary(path, content, error)) << error;
        return path;
    }

    // The demo bill library changed by `sql` as a hostile download would be, as the fuzzer's seed
    // `seed` (written anew into the corpus with KVX_UPDATE_SEEDS=1); its path.
    std::string HostileSeed(const char* seed, const std::string& sql)
    {
        const std::string path = Write(std::string(seed) + ".qdk", ItemVaultGen::BillLibrary());
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << message;
        sqlite3_free(message);
        sqlite3_close(db);
        if (std::getenv("KVX_UPDATE_SEEDS"))
            std::filesystem::copy_file(path, corpus / seed, std::filesystem::copy_options::overwrite_existing);
        return path;
    }

    const std::filesystem::path corpus =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "fuzz" / "corpus-LibraryFileFuzzer";
    TestKit::TempFolder temp{"itemvault"};
    os::ModuleHandle module = nullptr;
    ICommonVisitor* (*get)() = nullptr;
    void (*free)(ICommonVisitor*) = nullptr;
    ICommonVisitor* visitor = nullptr;
};

TEST_F(ItemVaultTest, BillLibraryReadsBackWithProfileItemsAndBothChapterSets)
{
    const std::string path = Write("清单.qdk", ItemVaultGen::BillLibrary());
    ASSERT_TRUE(visitor->OpenLibrary(W(path), -1)) << os::text::ToUtf8(visitor->GetLastErrorText());

    std::unique_ptr<BillProfileRecord> profile(visitor->GetBillProfile());
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->CodeLength, 12);
    EXPECT_EQ(profile->SerialLength, 3);

    BillItemList items;
    ASSERT_TRUE(visitor->GetBillItems(items, 0));
    const auto expected = ItemVaultGen::BillLibrary().billItems;
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->Text1, expected[i].Text1);
        EXPECT_EQ(items[i]->Text2, expected[i].Text2);
        EXPECT_EQ(items[i]->Text3, expected[i].Text3);
        EXPECT_EQ(items[i]->Text5, expected[i].Text5);
        EXPECT_EQ(items[i]->ChapterId, expected[i].ChapterId);
    }
    DeleteAll(items);

    ChapterTable first, second;
    ASSERT_TRUE(visitor->GetBillChapters(first, 0, 1));
    ASSERT_TRUE(visitor->GetBillChapters(second, 0, 0));
    EXPECT_EQ(first.size(), 6u);
    ASSERT_EQ(first.count(2), 1u);
    EXPECT_EQ(first[2]->Name, L"土方工程");
    EXPECT_EQ(first[2]->ParentId, 1);
    EXPECT_EQ(second.size(), 3u);
    EXPECT_EQ(second[20]->ParentId, 20);
    EXPECT_EQ(second[2]->Name, L"不用的章节");
    // Into a table that holds an id already: the entry there stays.
    ASSERT_TRUE(visitor->GetBillChapters(first, 0, 0));
    EXPECT_EQ(first[2]->Name, L"土方工程");
    EXPECT_EQ(first.size(), 8u);
    DeleteAll(first);
    DeleteAll(second);

    // A bill library answers no quota or material question.
    QuotaItemList quota;
    EXPECT_FALSE(visitor->GetQuotaItems(quota, 0));
    EXPECT_TRUE(quota.empty());
    EXPECT_FALSE(visitor->GetLastErrorText().IsEmpty());
    visitor->PrepareClose(7);
    EXPECT_TRUE(visitor->CloseLibrary());
    EXPECT_FALSE(visitor->CloseLibrary());
    EXPECT_EQ(visitor->GetBillProfile(), nullptr);
}

TEST_F(ItemVaultTest, QuotaAndMaterialLibrariesReadBack)
{
    ASSERT_TRUE(visitor->OpenLibrary(W(Write("定额.dek", ItemVaultGen::QuotaLibrary())), -1));
    EXPECT_EQ(visitor->GetBillProfile(), nullptr);
    QuotaItemList quota;
    ASSERT_TRUE(visitor->GetQuotaItems(quota, 0));
    ASSERT_EQ(quota.size(), ItemVaultGen::QuotaLibrary().quotaItems.size());
    EXPECT_EQ(quota[2]->Text1, L"5-1");
    EXPECT_EQ(quota[2]->Text2, L"现浇混凝土 矩形柱");
    EXPECT_EQ(quota[2]->Text3, L"10m3");
    EXPECT_EQ(quota[2]->ChapterId, 4);
    DeleteAll(quota);
    ChapterTable chapters;
    ASSERT_TRUE(visitor->GetQuotaChapters(chapters));
    EXPECT_EQ(chapters.size(), ItemVaultGen::QuotaLibrary().chapters.size());
    EXPECT_EQ(chapters[4]->Code, L"A.5.1");
    DeleteAll(chapters);
    EXPECT_TRUE(visitor->CloseLibrary());

    ASSERT_TRUE(visitor->OpenLibrary(W(Write("人材机.rcj", ItemVaultGen::MaterialLibrary())), -1));
    MaterialItemList material;
    ASSERT_TRUE(visitor->GetMaterialItems(material));
    ASSERT_EQ(material.size(), 2u);
    EXPECT_EQ(material[1]->Text1, L"01010101");
    EXPECT_EQ(material[1]->Text3, L"HPB300 Φ10以内");
    EXPECT_EQ(material[1]->Text9, L"C");
    EXPECT_DOUBLE_EQ(material[1]->Price, 4200);
    EXPECT_EQ(material[1]->ChapterId, 3);
    DeleteAll(material);
    ASSERT_TRUE(visitor->GetMaterialChapters(chapters));
    EXPECT_EQ(chapters.size(), 4u);
    DeleteAll(chapters);
    // Opening another library closes the one open.
    ASSERT_TRUE(visitor->OpenLibrary(W(Write("清单.qdk", ItemVaultGen::BillLibrary())), -1));
    EXPECT_FALSE(visitor->GetMaterialItems(material));
}

TEST_F(ItemVaultTest, FilesThatAreNoLibraryOfOursAreRefused)
{
    const ItemVault::LibraryContent whole = ItemVaultGen::QuotaLibrary();
    const std::string library = Write("good.dek", whole);
    const std::string bytes = TestKit::FileBytes(library);
    struct Case {
        const char* name;
        std::string content;
        bool folder;
    };
    const Case cases[] = {
        {"empty.dek", "", false},
        {"text.dek", "not a library at all\n", false},
        {"cut.dek", bytes.substr(0, bytes.size() / 2), false},
        {"header.dek", bytes.substr(0, 100), false},
        {"folder.dek", "", true},
    };
    for (const Case& c : cases) {
        const std::string path = temp.Path() + c.name;
        if (c.folder) std::filesystem::create_directory(path);
        else std::ofstream(path, std::ios::binary) << c.content;
        SCOPED_TRACE(c.name);
        // A cut file may still open: then its reads fail, never crash.
        if (visitor->OpenLibrary(W(path), -1)) {
            QuotaItemList items;
            ChapterTable chapters;
            const bool read = visitor->GetQuotaItems(items, 0) && visitor->GetQuotaChapters(chapters);
            EXPECT_FALSE(read && items.size() == whole.quotaItems.size() && chapters.size() == whole.chapters.size());
            DeleteAll(items);
            DeleteAll(chapters);
        } else {
            EXPECT_FALSE(visitor->GetLastErrorText().IsEmpty());
        }
    }
    EXPECT_FALSE(visitor->OpenLibrary(W(temp.Path() + "missing.dek"), -1));
    EXPECT_NE(visitor->GetLastErrorText().Find(L"missing.dek"), -1);
    EXPECT_FALSE(visitor->OpenLibrary(L"", -1));

    // Another program's SQLite file.
    const std::string other = temp.Path() + "other.dek";
    std::string error;
    ASSERT_TRUE(WriteLibrary(other, ItemVaultGen::QuotaLibrary(), error));
    std::string raw = TestKit::FileBytes(other);
    raw[68] = raw[69] = raw[70] = raw[71] = 0;  // the application id of the header
    std::ofstream(other, std::ios::binary | std::ios::trunc) << raw;
    EXPECT_FALSE(visitor->OpenLibrary(W(other), -1));
    // The library read a moment ago is still readable by a new open.
    EXPECT_TRUE(visitor->OpenLibrary(W(library), -1));
}

TEST(ItemVaultWriter, ReplacesAFileAndFailsWhereItCannotWrite)
{
    TestKit::TempFolder temp("itemvault-writer");
    const std::string path = temp.Path() + "lib.qdk";
    std::ofstream(path) << "old";
    std::string error;
    ASSERT_TRUE(WriteLibrary(path, ItemVaultGen::BillLibrary(), error)) << error;
    EXPECT_EQ(TestKit::FileBytes(path).substr(0, 15), "SQLite format 3");
    EXPECT_FALSE(std::filesystem::exists(path + ".writing"));
    EXPECT_FALSE(WriteLibrary(temp.Path() + "no/such/folder/lib.qdk", ItemVaultGen::BillLibrary(), error));
    EXPECT_FALSE(error.empty());
}

// Made in memory, a library is the file the writer writes, so a server can serve it without a file of its own.
// Only the header's file change counter and the writing library's stamp (bytes 24-27 and 92-99) differ: a
// database in memory keeps no change counter.
TEST(ItemVaultWriter, TheBytesMadeInMemoryAreTheFileTheWriterWrites)
{
    TestKit::TempFolder temp("itemvault-bytes");
    const auto unstamped = [](std::string bytes) {
        if (bytes.size() >= 100) {
            bytes.replace(24, 4, 4, '\0');
            bytes.replace(92, 8, 8, '\0');
        }
        return bytes;
    };
    for (const LibraryContent& content : {ItemVaultGen::BillLibrary(), ItemVaultGen::QuotaLibrary(),
                                          ItemVaultGen::MaterialLibrary(), ItemVaultGen::InstallBillLibrary()}) {
        const std::string path = temp.Path() + "lib";
        std::string error, bytes;
        ASSERT_TRUE(WriteLibrary(path, content, error)) << error;
        ASSERT_TRUE(LibraryBytes(content, bytes, error)) << error;
        const std::string file = TestKit::FileBytes(path);
        EXPECT_EQ(bytes.size(), file.size());
        EXPECT_TRUE(unstamped(bytes) == unstamped(file));
    }
}

// The library file fuzzer's seeds are the three demo libraries (KVX_UPDATE_SEEDS=1 writes them anew):
// each reads whole; cut short or with a page overwritten it still ends, opened or refused.
TEST_F(ItemVaultTest, LibraryFileFuzzerSeedsReadWhole)
{
    const std::pair<const char*, LibraryContent> seeds[] = {
        {"seed-bill", ItemVaultGen::BillLibrary()},
        {"seed-quota", ItemVaultGen::QuotaLibrary()},
        {"seed-material", ItemVaultGen::MaterialLibrary()},
    };
    for (const auto& [seed, content] : seeds) {
        SCOPED_TRACE(seed);
        if (std::getenv("KVX_UPDATE_SEEDS")) {
            std::string error;
            ASSERT_TRUE(WriteLibrary((corpus / seed).string(), content, error)) << error;
        }
        const std::string bytes = TestKit::FileBytes(corpus / seed);
        ASSERT_FALSE(bytes.empty());
        EXPECT_TRUE(ReadWholeLibrary(*visitor, W((corpus / seed).string())));
        std::string torn = bytes;
        for (std::size_t at = 1024; at < torn.size() && at < 8192; ++at) torn[at] = static_cast<char>(at * 7);
        for (const std::string& damaged : {bytes.substr(0, bytes.size() / 2), torn}) {
            const std::string path = temp.Path() + seed + ".damaged";
            std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
            ReadWholeLibrary(*visitor, W(path));
        }
    }
}

// A library's tables swapped for the file's own code, as a hostile download would: a view that
// recurses for ever, a view over another table, a trigger. Each is refused at the open with a clear
// error before anything of them runs; they are the fuzzer's seeds too.
TEST_F(ItemVaultTest, LibrariesWithViewsForTablesAreRefusedAtOnce)
{
    const std::string columns =
        "seq, kind, flags, price, weight, chapter, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11";
    struct Case {
        const char* seed;
        std::string sql;
        bool opens;
    } cases[] = {
        {"seed-recursive-items",
         "DROP TABLE items; CREATE VIEW items AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
         "SELECT n AS seq, 0 AS kind, 0 AS flags, 0.0 AS price, 0.0 AS weight, 0 AS chapter, '' AS t1, '' AS t2, "
         "'' AS t3, '' AS t4, '' AS t5, '' AS t6, '' AS t7, '' AS t8, '' AS t9, '' AS t10, '' AS t11 FROM r",
         false},
        {"seed-profile-view", "ALTER TABLE profile RENAME TO p2; CREATE VIEW profile AS SELECT * FROM p2", false},
        {"seed-trigger", "CREATE TRIGGER t AFTER INSERT ON items BEGIN DELETE FROM chapters; END", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        const std::string path = HostileSeed(c.seed, c.sql);
        EXPECT_EQ(ReadWholeLibrary(*visitor, W(path)), c.opens)
            << os::text::ToUtf8(visitor->GetLastErrorText().GetString());
        if (!c.opens) {
            EXPECT_NE(os::text::ToUtf8(visitor->GetLastErrorText().GetString()).find("库文件结构不符"),
                      std::string::npos);
        }
        EXPECT_FALSE(TestKit::FileBytes(corpus / c.seed).empty());
    }
}

// Libraries that would cost more than they hold, as a hostile download would be: a generated column
// (of 400 MB a row in the file that made a reader take gigabytes; 8 MB here), a virtual table (its
// module's code over the file's own shadow tables), a field past the longest a library holds (a
// reader took 2.9 GB for one of 300 MB). The first two are refused at the open, the third by the read
// of its rows, each with a text naming the file; they are the fuzzer's seeds too.
TEST_F(ItemVaultTest, LibrariesThatWouldCostMoreThanTheyHoldAreRefused)
{
    const std::string plain = "seq, kind, flags, price, weight, chapter, t1, t3, t4, t5, t6, t7, t8, t9, t10, t11";
    struct Case {
        const char* seed;
        std::string sql;
        bool opens;
        std::string error;  // after "<what failed>: <path>: "
    } cases[] = {
        {"seed-generated-column",
         "ALTER TABLE items RENAME TO old; CREATE TABLE items(seq INTEGER PRIMARY KEY, kind INTEGER, flags INTEGER, "
         "price REAL, weight REAL, chapter INTEGER, t1 TEXT, t2 TEXT GENERATED ALWAYS AS (hex(zeroblob(4000000))) "
         "VIRTUAL, t3 TEXT, t4 TEXT, t5 TEXT, t6 TEXT, t7 TEXT, t8 TEXT, t9 TEXT, t10 TEXT, t11 TEXT); "
         "INSERT INTO items (" +
             plain + ") SELECT " + plain + " FROM old; DROP TABLE old; VACUUM",
         false, "items.t2 is a generated column"},
        {"seed-virtual-table", "CREATE VIRTUAL TABLE notes USING fts5(body); INSERT INTO notes VALUES ('x')", false,
         "notes is a virtual table"},
        {"seed-long-field", "UPDATE items SET t2 = hex(zeroblob(32769)) WHERE seq = 1", true,
         "a value or statement past the reader's lengths (values 65536 bytes, statements 1048576 bytes): string or "
         "blob too big"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        const std::string path = HostileSeed(c.seed, c.sql);
        ASSERT_EQ(visitor->OpenLibrary(W(path), -1), c.opens) << os::text::ToUtf8(visitor->GetLastErrorText());
        BillItemList items;
        if (c.opens) {
            EXPECT_FALSE(visitor->GetBillItems(items, 0));
        }
        DeleteAll(items);
        EXPECT_EQ(os::text::ToUtf8(visitor->GetLastErrorText()),
                  (c.opens ? "读取库文件失败: " : "打开库文件失败: ") + path + ": " + c.error);
        EXPECT_TRUE(ReadWholeLibrary(*visitor, W(corpus / c.seed)) == c.opens);
    }
}

TEST(ItemVaultGen, InstalledTreeHoldsBothLayouts)
{
    TestKit::TempFolder temp("itemvault-tree");
    std::string error;
    ASSERT_TRUE(ItemVaultGen::WriteInstalledTree(temp.Path(), error)) << error;
    namespace fs = std::filesystem;
    for (const std::wstring& region : ItemVaultGen::Regions())
        for (const std::wstring& year : ItemVaultGen::Years()) {
            const std::string folder = ItemVaultGen::CatalogYearFolder(temp.Path(), region, year);
            EXPECT_TRUE(fs::is_regular_file(folder + "Library.config")) << folder;
            EXPECT_TRUE(fs::is_regular_file(folder + "定额库/房屋建筑与装饰工程消耗量定额.dek")) << folder;
            EXPECT_TRUE(fs::is_regular_file(folder + "人材机库/建设工程人材机.conv")) << folder;
            EXPECT_TRUE(fs::is_regular_file(folder + "清单配置/房屋建筑与装饰工程工程量计算规范.drt")) << folder;
        }
    EXPECT_TRUE(fs::is_regular_file(ItemVaultGen::EnterpriseFolder(temp.Path()) + "bill.config"));
    EXPECT_TRUE(fs::is_directory(temp.Path() + "地区库/1/清单库"));
    EXPECT_TRUE(fs::is_regular_file(temp.Path() + "1/土建/1/定额库/房屋建筑与装饰工程消耗量定额.dek"));
    EXPECT_TRUE(fs::is_regular_file(temp.Path() + "1/清单库/土建/房屋建筑与装饰工程工程量计算规范.qdk"));
    EXPECT_TRUE(fs::is_regular_file(std::string(KVX_BIN_DIR) + "/LibraryVisitor.config"));
}

}  // namespace

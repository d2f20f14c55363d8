#include <gtest/gtest.h>

#include "PlatformServer/InverseImport.h"
#include "TestKit/TempFolder.h"
#include "TestKit/ZipWriter.h"

using namespace platform_server;

namespace {

const std::string kGuid = "0123456789ABCDEF0123456789ABCDEF";

}  // namespace

TEST(InverseImport, RowsAreCheckedAgainstTheirTable)
{
    struct Case {
        const char* name;
        const char* table;
        const char* code;
        std::string text;
        const char* reason;  // null: read
    } cases[] = {
        {"sound", ".tmp_import_tjswl_model", "TJQDSWL", "砖\tM5\tm3\t2.500000\t\\N\t0.00\t7\tCB\tTJQDSWL\r\n", nullptr},
        {"empty", ".tmp_import_tj_con_r", "TJQD", "", nullptr},
        {"short row", ".tmp_import_tjswl_model", "TJQDSWL", "砖\tM5\tm3\t2.5\t\\N\t0.00\t7\tCB\r\n",
         "第1行有8个字段，应为9"},
        {"another kind's code", ".tmp_import_tjswl_model", "TJQDSWL", "砖\tM5\tm3\t2.5\t1\t0.00\t7\tCB\tTJDESWL\r\n",
         "的数据类型为 TJDESWL，应为TJQDSWL"},
        {"a table of another kind", ".tmp_import_azswl_a_model", "TJQDSWL", "", "不属于数据类型"},
        {"bad UTF-8", ".tmp_import_tj_con_r", "TJQD", "\xff\xfe\tb\t7\tCB\tTJQD\r\n", "不是UTF-8文本"},
        {"no CR LF at the end", ".tmp_import_tj_con_r", "TJQD", "a\tb\t7\tCB\tTJQD", "没有以CR LF结束"},
        {"bare LF", ".tmp_import_tj_con_r", "TJQD", "a\nb\t\t7\tCB\tTJQD\r\n", "未转义的换行"},
        {"bad escape", ".tmp_import_tj_con_r", "TJQD", "a\\x\tb\t7\tCB\tTJQD\r\n", "错误的转义"},
        {"a backslash ending a field", ".tmp_import_tj_con_r", "TJQD", "a\\\tb\t7\tCB\tTJQD\r\n", "错误的转义"},
        {"bare CR", ".tmp_import_tj_con_r", "TJQD", "a\rb\t\t7\tCB\tTJQD\r\n", "未转义的换行"},
        {"a CR before the row's CR LF", ".tmp_import_tj_con_r", "TJQD", "a\t\t7\tCB\tTJQD\r\r\n",
         "第1行含有未转义的换行"},
        {"LF opening a row", ".tmp_import_tj_con_r", "TJQD", "a\t\t7\tCB\tTJQD\r\n\nb\t\t7\tCB\tTJQD\r\n",
         "第2行含有未转义的换行"},
        {"bare LF and no CR LF after it", ".tmp_import_tj_con_r", "TJQD", "a\t\t7\tCB\tTJQD\r\nb\n",
         "第2行没有以CR LF结束"},
        {"a field too many", ".tmp_import_tj_con_r", "TJQD", "a\t\t7\tCB\tTJQD\t\r\n", "第1行有6个字段，应为5"},
        {"fields past the table's", ".tmp_import_tj_con_r", "TJQD", "a\t\t7\tCB\tTJQD\tx\t\ty\r\n",
         "第1行有8个字段，应为5"},
        {"bill user items have 14 fields", ".tmp_import_tjqd_usrdata", "TJQD",
         "\tk\t\t\t\t\ts\tc\tn\tu\tf\t1\t7\tCB\r\n", nullptr},
        {"norm user items 13", ".tmp_import_tjde_usrdata", "TJDE", "\tk\t\t\t\t\ts\tc\tn\tu\tf\t1\t7\tCB\r\n",
         "应为13"},
        {"unknown table", ".tmp_import_nothing", "TJQD", "", "未知的导入表"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportTable table;
        std::string reason;
        const bool ok = ParseImportTable(c.text, c.table, c.code, table, reason);
        EXPECT_EQ(ok, c.reason == nullptr);
        if (c.reason) {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }
    }
    ImportTable table;
    std::string reason;
    ASSERT_TRUE(ParseImportTable("a\\tb\t\\N\t7\tCB\tTJQD\r\nc\\\\d\t1.5\t7\tCB\tTJQD\r\n", ".tmp_import_qddeprice",
                                 "TJQD", table, reason));
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0][0], "a\tb");
    EXPECT_EQ(table.rows[0][1], "\\N");  // the null marker stays a marker
    EXPECT_EQ(table.rows[1][0], "c\\d");
}

TEST(InverseImport, PackagesTakeOnlyTablesNamedByAGuid)
{
    TestKit::TempFolder folder("inverse-import");
    const std::string row = "A区\t\t7\tCB\tTJQD\r\n";
    struct Case {
        const char* name;
        std::vector<TestKit::ZipEntry> entries;
        const char* reason;
    } cases[] = {
        {"sound",
         {{kGuid + ".tmp_import_tj_con_r", row},
          {kGuid + ".tmp_import_tj_con_fc", row},
          {"input/", "", TestKit::ZipEntry::Folder}},
         nullptr},
        {"unknown table", {{kGuid + ".tmp_import_tj_con_x", row}}, "未知的导入表"},
        {"no GUID", {{"0123.tmp_import_tj_con_r", row}}, "未知的导入文件"},
        {"a path", {{"sub/" + kGuid + ".tmp_import_tj_con_r", row}}, "不允许的路径"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Path() + "p.zip";
        ASSERT_TRUE(TestKit::WriteZip(path, c.entries));
        const ImportPackage package = ReadImportPackage(path, "TJQD");
        if (!c.reason) {
            EXPECT_EQ(package.reason, "");
            EXPECT_EQ(package.tables.size(), 2u);
        } else {
            EXPECT_NE(package.reason.find(c.reason), std::string::npos) << package.reason;
        }
    }
    EXPECT_EQ(ReadImportPackage(folder.Path() + "none.zip", "TJQD").reason, "导入包不是zip文件");
}

TEST(InverseImport, AnEntryWhoseSizeLiesIsRefused)
{
    TestKit::TempFolder folder("inverse-import");
    const std::string row = "A区\t\t7\tCB\tTJQD\r\n";
    struct Case {
        const char* name;
        long long declaredSize;
        const char* reason;  // null: read
    } cases[] = {
        {"as stored", -1, nullptr},
        {"longer than stored", static_cast<long long>(row.size()) * 3, "导入包无法读取"},
        // Its first row only: the second row would be lost without a word.
        {"shorter than stored", static_cast<long long>(row.size()), "导入包无法读取"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Path() + "p.zip";
        TestKit::ZipEntry entry{kGuid + ".tmp_import_tj_con_r", row + row};
        entry.declaredSize = c.declaredSize;
        ASSERT_TRUE(TestKit::WriteZip(path, {entry}));
        const ImportPackage package = ReadImportPackage(path, "TJQD");
        EXPECT_EQ(package.reason, c.reason ? c.reason : "");
        if (!c.reason) {
            ASSERT_EQ(package.tables.size(), 1u);
            EXPECT_EQ(package.tables[0].rows.size(), 2u);
        }
    }
}

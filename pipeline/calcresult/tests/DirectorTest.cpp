#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "QVResultTestKit/ResultDatabase.h"
#include "TestKit/FileBytes.h"
#include "TestKit/TempFolder.h"
#include "director/Director.h"
#include "os/TextCodec.h"

namespace {

CString W(const std::string& s) { return CString(os::text::FromUtf8(s)); }

// The text without the line breaks and indents between elements.
std::string Unindented(const std::string& xml)
{
    std::string out;
    for (std::size_t i = 0; i < xml.size(); ++i) {
        if (xml[i] == '\n') {
            while (i + 1 < xml.size() && xml[i + 1] == ' ') ++i;
            continue;
        }
        out += xml[i];
    }
    return out;
}

}  // namespace

// The shared library exports the director; every call gives the same one.
TEST(Director, ExportedOnce)
{
    void* lib = dlopen((std::string(KVX_BIN_DIR) + "/libQVResultBase.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    using Get = IQVDMDirector* (*)();
    auto get = reinterpret_cast<Get>(dlsym(lib, "GetIDMDirector"));
    ASSERT_NE(get, nullptr);
    IQVDMDirector* director = get();
    ASSERT_NE(director, nullptr);
    EXPECT_EQ(get(), director);
    EXPECT_EQ(director->GetComTool(), director->GetComTool());
    EXPECT_EQ(director->GetDeCategoryShowSetting(), director->GetDeCategoryShowSetting());
    EXPECT_EQ(director->GetEditQTXMFormulaParser(), director->GetEditQTXMFormulaParser());
    const CString* path = director->SetLibUpgradeMapPath(L"/x/BillQuotaUpgrade.xml");
    EXPECT_EQ(*path, L"/x/BillQuotaUpgrade.xml");
}

TEST(Director, MembersAndFiles)
{
    EXPECT_EQ(LibUpgradeMapPath(), L"../QVIMUpgrade/BillQuotaUpgrade.xml");
    TestKit::TempFolder dir("director");
    CQVDMDirector director;
    const std::string db = dir.Path() + "CalResult.mdb";
    ASSERT_TRUE(QVResultTestKit::CreateEmptyDatabase(db, 5));
    EXPECT_EQ(director.OpenDatabase(W(dir.Path() + "none.mdb"), true), nullptr);
    EXPECT_NE(director.OpenDatabase(W(db), true), nullptr);
    std::ofstream(dir.Path() + "text.mdb") << std::string(4096, 'x');
    EXPECT_EQ(director.OpenDatabase(W(dir.Path() + "text.mdb"), true), nullptr);

    const std::string result = dir.Path() + "result.xml";
    IQVDMQTXMResult* file = director.GetQTXMResult(W(result));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Unindented(TestKit::FileBytes(result))
                  .rfind("<Result Version=\"9.0\" ProjType=\"\"><工程量结果数据 length=\"24\"><QD版/><DE版/><系统变量/>"
                         "</工程量结果数据></Result>",
                         0),
              0u)
        << TestKit::FileBytes(result);  // no declaration
    std::ofstream(result) << "kept";
    EXPECT_EQ(director.GetQTXMResult(W(result)), file);
    EXPECT_EQ(TestKit::FileBytes(result), "kept");
    EXPECT_EQ(director.GetQTXMResult(W(dir.Path() + "no/such/folder/result.xml")), nullptr);
    const CString* path = director.SetLibUpgradeMapPath(L"map.xml");
    EXPECT_EQ(LibUpgradeMapPath(), L"map.xml");
    director.SetLibUpgradeMapPath(L"../QVIMUpgrade/BillQuotaUpgrade.xml");
    EXPECT_EQ(*path, L"../QVIMUpgrade/BillQuotaUpgrade.xml");
}

// What the slots hand out and how the ones that take a file bind their member to it.
TEST(Director, SlotsBindTheirMembers)
{
    TestKit::TempFolder dir("slots");
    CQVDMDirector director;
    IQVDMFormulaFormer* split = director.GetFormulaFormer(true);
    IQVDMFormulaFormer* united = director.GetFormulaFormer(false);
    EXPECT_NE(split, united);
    EXPECT_EQ(director.GetFormulaFormer(true), split);
    EXPECT_EQ(director.GetFormulaFormer(false), united);

    // A missing file leaves the object that was handed out on its file; an empty version table is
    // no database; the item kind chosen last names the tables of every later operation.
    const std::string first = dir.Path() + "first.mdb", empty = dir.Path() + "empty.mdb";
    ASSERT_TRUE(QVResultTestKit::CreateEmptyDatabase(first, 5));
    ASSERT_TRUE(QVResultTestKit::CreateEmptyDatabase(empty, 5));
    ASSERT_TRUE(QVResultTestKit::RunSql(empty, "DELETE FROM VersionTable"));
    IQVDMDatabaseOper* db = director.OpenDatabase(W(first), true);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(director.OpenDatabase(W(dir.Path() + "none.mdb"), false), nullptr);
    ASSERT_TRUE(db->SaveObjectNums({{1, L"1F"}}));
    EXPECT_EQ(QVResultTestKit::QueryRows(first, "SELECT ByFloor FROM ObjectNumTable"), std::vector<std::string>{"1F"});
    EXPECT_EQ(director.OpenDatabase(W(empty), true), nullptr);
    ASSERT_EQ(director.OpenDatabase(W(first), false), db);
    ResultFilter none;
    none.QDCode = L"none";
    ASSERT_TRUE(QVResultTestKit::RunSql(first, "DROP TABLE ResultMappingTable_QD"));
    EXPECT_TRUE(db->DeleteResultsNotIn({none}));  // on the norm tables: the bill table's absence is not met

    // The price files are the folder's, joined by plain concatenation.
    auto* prices = static_cast<CQVDMNumAndPrice*>(director.GetNumAndPrice(L"/p/q"));
    EXPECT_EQ(prices->QdPricePath(), L"/p/q/QdPrice.xml");
    EXPECT_EQ(prices->DePricePath(), L"/p/q/DePrice.xml");
    director.GetNumAndPrice(L"/p/q/");
    EXPECT_EQ(prices->QdPricePath(), L"/p/q//QdPrice.xml");
    EXPECT_EQ(prices->DePricePath(), L"/p/q//DePrice.xml");
}

// The list and look-up exports over the installed tree, under the two products; the material lists
// of LibraryVisitor.config; the trace log's file.
#include "CatalogFixture.h"

namespace CatalogTest {
namespace {

using namespace LibraryVisitor;

std::vector<std::wstring> Guids(const std::vector<LibraryInfo*>& list)
{
    std::vector<std::wstring> guids;
    for (const LibraryInfo* info : list) guids.push_back(info->Guid);
    return guids;
}

TEST_F(CatalogFixture, BillLibrariesOfferedToTheProduct)
{
    const std::wstring bill = ItemVaultGen::kBillGuid, install = ItemVaultGen::kInstallBillGuid;
    LibraryInfo info;
    ASSERT_TRUE(x.billInfo(L"E1001", bill.c_str(), &info));
    EXPECT_EQ(info.Name, ItemVaultGen::kBillName);
    EXPECT_EQ(info.FileName, std::wstring(ItemVaultGen::kBillName) + L".qdk");
    EXPECT_EQ(U(info.Path), ItemVaultGen::EnterpriseFolder(root) + U(ItemVaultGen::kBillName) + ".qdk");
    // The installation bill library is for the cost product alone.
    EXPECT_FALSE(x.billInfo(L"E1001", install.c_str(), &info));
    EXPECT_TRUE(Traced("指定清单不支持算量软件"));
    EXPECT_FALSE(x.billInfo(L"", bill.c_str(), &info));
    EXPECT_TRUE(
        Traced("企业编码或清单库Guid为空!企业序列号: 清单库Guid:" + U(bill)));  // LogKeeper turns a TAB into a space

    // Every year folder of the region, in Guid order within a year; appended to what the list holds.
    std::vector<LibraryInfo*> list{new LibraryInfo{L"old", L"", L"", L""}};
    ASSERT_TRUE(x.billList(&list, L"北京", nullptr));
    EXPECT_EQ(Guids(list), (std::vector<std::wstring>{L"", bill, bill}));
    EXPECT_FALSE(x.billList(&list, L"", L"2013"));
    EXPECT_EQ(list.size(), 3u);
    x.freeList(&list);
    EXPECT_TRUE(list.empty());

    Unload();
    Load(1);
    ASSERT_TRUE(x.billList(&list, L"北京", L"2017"));
    EXPECT_EQ(Guids(list), (std::vector<std::wstring>{install, bill}));
    x.freeList(&list);

    CString path;
    ASSERT_TRUE(x.billIndex(&path, L"上海", L"2013", L"E1001", bill.c_str()));
    EXPECT_EQ(U(path), YearFolder(L"上海", L"2013") + "清单配置/" + U(ItemVaultGen::kBillName) + ".drt");
    EXPECT_FALSE(x.billIndex(&path, L"上海", L"2013", L"E1001", install.c_str()));
    EXPECT_TRUE(Traced("清单指引库文件不存在,文件路径为:" + U(path)));

    // Every product kind but 0 is the cost product ("ZJ").
    for (int kind : {2, -1}) {
        SCOPED_TRACE(kind);
        Unload();
        Load(kind);
        ASSERT_TRUE(x.billList(&list, L"北京", L"2017"));
        EXPECT_EQ(Guids(list), (std::vector<std::wstring>{install, bill}));
        x.freeList(&list);
    }
}

TEST_F(CatalogFixture, QuotaLibrariesAndTheirGuids)
{
    const std::wstring quota = ItemVaultGen::kQuotaGuid, install = ItemVaultGen::InstallQuotaGuid(L"2013");
    LibraryInfo info;
    ASSERT_TRUE(x.quotaInfo(L"北京", L"2013", quota.c_str(), &info));
    EXPECT_EQ(U(info.Path), YearFolder(L"北京", L"2013") + "定额库/" + U(ItemVaultGen::kQuotaName) + ".dek");
    EXPECT_EQ(info.Name, ItemVaultGen::kQuotaName);
    EXPECT_FALSE(x.quotaInfo(L"北京", L"2013", install.c_str(), &info));
    EXPECT_TRUE(Traced("指定定额库不支持算量软件"));
    // A Guid the year lists only as a material library.
    EXPECT_FALSE(x.quotaInfo(L"北京", L"2013", ItemVaultGen::kMaterialGuid, &info));
    EXPECT_TRUE(Traced("获取指定Guid的定额库配置信息失败!"));

    std::vector<LibraryInfo*> list;
    ASSERT_TRUE(x.quotaList(&list, L"上海", nullptr, L"土建"));
    EXPECT_EQ(Guids(list), (std::vector<std::wstring>{quota, quota}));
    x.freeList(&list);
    ASSERT_TRUE(x.quotaList(&list, L"上海", L"2013", L"没有的专业"));
    EXPECT_TRUE(list.empty());

    CString guid = L"unchanged", region, year, name = std::wstring(ItemVaultGen::kQuotaName) + L".DEK";
    ASSERT_TRUE(x.quotaGuid(&guid, &region, &year, &name));
    EXPECT_EQ(guid, quota);
    EXPECT_EQ(name, std::wstring(ItemVaultGen::kQuotaName) + L".dek");
    EXPECT_EQ(year, L"2013");
    EXPECT_FALSE(region.IsEmpty());
    // A given region and year are searched alone and left as they were.
    CString r2 = L"上海", y2 = L"2017", n2 = ItemVaultGen::kQuotaName;
    ASSERT_TRUE(x.quotaGuid(&guid, &r2, &y2, &n2));
    EXPECT_EQ(r2, L"上海");
    EXPECT_EQ(y2, L"2017");
    CString g3 = L"kept", r3, y3, n3 = L"nothing";
    EXPECT_FALSE(x.quotaGuid(&g3, &r3, &y3, &n3));
    EXPECT_EQ(g3, L"kept");
    EXPECT_TRUE(Traced("'未找到指定的定额库Guid!"));

    // Under the cost product the installation library of each year is offered too.
    Unload();
    Load(1);
    ASSERT_TRUE(x.quotaList(&list, L"北京", L"2017", nullptr));
    EXPECT_EQ(Guids(list), (std::vector<std::wstring>{install.substr(0, install.size() - 11) + L"20170000001", quota}));
    x.freeList(&list);
}

TEST_F(CatalogFixture, MaterialLibrariesAndAttributes)
{
    std::vector<LibraryInfo*> list;
    ASSERT_TRUE(x.materialList(&list, L"北京", nullptr));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->Name, ItemVaultGen::kMaterialName);
    EXPECT_EQ(U(list[1]->Path), YearFolder(L"北京", L"2017") + "人材机库/" + U(ItemVaultGen::kMaterialName) + ".rcj");
    x.freeList(&list);
    EXPECT_FALSE(x.materialList(&list, nullptr, nullptr));
    EXPECT_TRUE(Traced("地区为空!"));

    std::vector<LibraryAttributes*> attributes;
    ASSERT_TRUE(x.attributes(&attributes));
    // Two regions of two years each; the series folder's "清单库" is no region.
    ASSERT_EQ(attributes.size(), 4u);
    std::set<std::wstring> seen;
    for (const LibraryAttributes* a : attributes) seen.insert(a->AreaName + L"/" + a->Year);
    EXPECT_EQ(seen, (std::set<std::wstring>{L"北京/2013", L"北京/2017", L"上海/2013", L"上海/2017"}));
    x.freeAttributes(&attributes);
    EXPECT_TRUE(attributes.empty());

    // A material library whose file is gone is not listed.
    std::filesystem::remove(YearFolder(L"北京", L"2017") + "人材机库/" + U(ItemVaultGen::kMaterialName) + ".rcj");
    ASSERT_TRUE(x.materialList(&list, L"北京", nullptr));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(U(list[0]->Path), YearFolder(L"北京", L"2013") + "人材机库/" + U(ItemVaultGen::kMaterialName) + ".rcj");
    x.freeList(&list);
}

TEST_F(CatalogFixture, MaterialListsOfTheLayout)
{
    std::vector<CString> units{L"old"};
    ASSERT_TRUE(x.units(&units));
    ASSERT_TRUE(x.units(&units));
    EXPECT_EQ(units.size(), 9u);
    EXPECT_EQ(units[1], L"工日");
    std::vector<CString> types;
    ASSERT_TRUE(x.types(&types, 0));
    EXPECT_TRUE(types.empty());
    ASSERT_TRUE(x.types(&types, 3));
    EXPECT_EQ(types, (std::vector<CString>{L"C1", L"C2", L"C3", L"J1", L"J2"}));
    std::vector<CString> big;
    ASSERT_TRUE(x.bigTypes(&big));
    EXPECT_EQ(big, (std::vector<CString>{L"钢材", L"木材", L"水泥"}));
    // The file is read once per list while the list holds entries.
    EXPECT_EQ(Messages("LoadLibraryConfigFile").size(), 3u * 3u);

    Unload();
    WriteFile(module + "LibraryVisitor.config",
              "<Config><MaterialUnit><Unit name=\"a\"/><Unit name=\"\"/><!-- end --><Unit name=\"b\"/></MaterialUnit>"
              "<MaterialType><Type code=\"C\" detailcode=\"x;;y;\"/><Type code=\"C\" "
              "detailcode=\"z\"/></MaterialType></Config>");
    Load();
    units.clear();
    ASSERT_TRUE(x.units(&units));
    EXPECT_EQ(units, (std::vector<CString>{L"a"}));
    types.clear();
    ASSERT_TRUE(x.types(&types, 1));
    EXPECT_EQ(types, (std::vector<CString>{L"x", L"", L"y"}));
    EXPECT_FALSE(x.bigTypes(&big));
    EXPECT_TRUE(Traced("获取大材分类列表失败!"));
}

// Without a module folder the lists' file is the bare name "LibraryVisitor.config": the one in the
// working folder is read.
TEST_F(CatalogFixture, WithoutAModuleFolderTheListsComeFromTheBareName)
{
    Unload();
    Load(0, false);
    x.logPath(W(temp.Path() + "bare.lm").c_str());
    WriteFile(temp.Path() + "work/LibraryVisitor.config",
              "<Config><MaterialUnit><Unit name=\"工作单位\"/></MaterialUnit></Config>");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(temp.Path() + "work");
    std::vector<CString> units;
    const bool read = x.units(&units);
    std::filesystem::current_path(before);
    ASSERT_TRUE(read);
    EXPECT_EQ(units, (std::vector<CString>{L"工作单位"}));
    EXPECT_NE(TestKit::FileBytes(temp.Path() + "bare.lm")
                  .find("\t配置文件LibraryVisitor.config的路径为:LibraryVisitor.config\n"),
              std::string::npos);
}

TEST_F(CatalogFixture, TraceLinesGoToTheChosenFile)
{
    const std::string lines = TestKit::FileBytes(module + "LogMsg.lm");
    EXPECT_NE(lines.find("\tCatalogReader.dll\tCatalogReader\tInitializationSupportProduct\t初始化当前模块所在路径为:" +
                         module + "\n"),
              std::string::npos);
    EXPECT_TRUE(Traced("当前使用该模块的产品为算量软件"));
    x.logPath(W(temp.Path() + "other.lm").c_str());
    x.series();
    EXPECT_EQ(TestKit::FileBytes(module + "LogMsg.lm"), lines);
    EXPECT_NE(TestKit::FileBytes(temp.Path() + "other.lm").find("\tLibraryDirectoryVisitor\tGetLibrarySeries\t"),
              std::string::npos);

    // A log file chosen before the first line is the one LogKeeper is made with.
    Unload();
    Load(0, false);
    x.logPath(W(temp.Path() + "first.lm").c_str());
    x.init(W(module).c_str(), 0);
    EXPECT_NE(TestKit::FileBytes(temp.Path() + "first.lm").find("初始化当前模块所在路径为:" + module),
              std::string::npos);

    // No folder or an empty one: LogKeeper is loaded by its bare name, the folder stays empty.
    const std::pair<const wchar_t*, const char*> noFolders[] = {{nullptr, "null.lm"}, {L"", "empty.lm"}};
    for (const auto& [folder, log] : noFolders) {
        SCOPED_TRACE(log);
        Unload();
        Load(0, false);
        x.logPath(W(temp.Path() + log).c_str());
        x.init(folder, 0);
        EXPECT_NE(TestKit::FileBytes(temp.Path() + log).find("\t初始化当前模块所在路径为:\n"), std::string::npos);
    }

    // A folder without a separator gets one; without LogKeeper in the module folder nothing is traced.
    Unload();
    std::filesystem::create_directories(temp.Path() + "bare");
    std::filesystem::copy_file(module + "LibraryVisitor.config", temp.Path() + "bare/LibraryVisitor.config");
    Load(1, false);
    x.init(W(temp.Path() + "bare").c_str(), 1);
    EXPECT_EQ(x.series(), 1);
    EXPECT_FALSE(std::filesystem::exists(temp.Path() + "bare/LogMsg.lm"));
}

}  // namespace
}  // namespace CatalogTest

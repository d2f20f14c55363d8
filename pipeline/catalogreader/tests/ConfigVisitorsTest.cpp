// The configuration visitors over the installed tree and over small files of their edge cases, and
// the manager's caches keyed by the path text.
#include <algorithm>

#include "CatalogFixture.h"

namespace CatalogTest {
namespace {

using namespace LibraryVisitor;

TEST_F(CatalogFixture, GlobalConfigOfARegionAndYear)
{
    // The visitor stays the library's: a test gives it back through the matching Free or leaves it
    // to the unload, and never deletes it.
    ILibraryGlobalConfigVisitor* v = x.global(L"北京", L"2013");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetFormat(), 1);
    EXPECT_EQ(v->GetEnterpriseName(), L"演示企业");
    EXPECT_EQ(v->GetEnterpriseCode(), L"E1001");
    EXPECT_EQ(v->GetAreaName(), L"北京");
    EXPECT_EQ(v->GetAreaCode(), L"110000");
    EXPECT_EQ(v->GetYear(), L"2013");
    EXPECT_FALSE(v->IsEnterpriseLib());
    EXPECT_TRUE(v->IsSplitMachine());
    const LibraryEntry* quota = v->FindLibraryByGuid(ItemVaultGen::kQuotaGuid, kQuotaGroup);
    ASSERT_NE(quota, nullptr);
    EXPECT_EQ(quota->FileName, std::wstring(ItemVaultGen::kQuotaName) + L".dek");
    EXPECT_EQ(quota->SupportProducts, (std::vector<CString>{L"SL", L"ZJ"}));
    // The right GUID in the wrong group finds nothing, while -1 in the next check looks through
    // the groups.
    EXPECT_EQ(v->FindLibraryByGuid(ItemVaultGen::kQuotaGuid, kBillGroup), nullptr);
    EXPECT_EQ(v->FindLibraryByGuid(ItemVaultGen::kMaterialGuid, -1)->FileName,
              std::wstring(ItemVaultGen::kMaterialName) + L".rcj");
    EXPECT_EQ(v->FindLibraryByGuid(L"", -1), nullptr);
    // Compares pointers: both lookups must lead to the same entry, not to equal copies.
    EXPECT_EQ(v->FindLibraryByFileName(std::wstring(ItemVaultGen::kQuotaName) + L".dek", -1), quota);
    // The entry put in beforehand shows that GetLibraries adds to the map without clearing it.
    // Group -1 adds nothing here, unlike in the Find calls, so the size stays 1; the quota group
    // then adds its one library and makes it 2.
    std::map<CString, const LibraryEntry*> quotas{{L"keep", nullptr}};
    v->GetLibraries(quotas, -1);
    EXPECT_EQ(quotas.size(), 1u);
    v->GetLibraries(quotas, kQuotaGroup);
    EXPECT_EQ(quotas.size(), 2u);

    // One object per path until it is freed; the second Get is a cache hit.
    EXPECT_EQ(x.global(L"北京", L"2013"), v);
    EXPECT_TRUE(Traced("从内存中获取ILibraryGlobalConfigVisitor接口指针!"));
    // From here `v` is dangling. The new visitor is not compared with it, because an allocator may
    // hand out the same address again.
    x.freeGlobal(v);
    x.freeGlobal(nullptr);
    ILibraryGlobalConfigVisitor* again = x.global(L"北京", L"2013");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetYear(), L"2013");

    // Null is refused before a path is built, which gives a different trace line from the empty
    // year below.
    EXPECT_EQ(x.global(L"北京", nullptr), nullptr);
    EXPECT_TRUE(Traced("地区或年份为空!"));
    // An empty year goes on to the path rule, which refuses it.
    EXPECT_EQ(x.global(L"北京", L""), nullptr);
    EXPECT_TRUE(Traced("获取Library.config文件的路径失败!"));
    // This year is well formed, so the path is built and it is the loading that fails.
    EXPECT_EQ(x.global(L"北京", L"1999"), nullptr);
    EXPECT_TRUE(Traced("配置文件Library.config加载失败!"));
}

// `name` serves as the test's suffix and as the year folder, so it must be unique and made of
// letters, digits or underscores. `check` may stay empty when `loads` is false.
struct GlobalCase {
    const char* name;
    std::string body;  // the Config element's content
    bool loads;
    std::function<void(ILibraryGlobalConfigVisitor&)> check;
};

// gtest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const GlobalCase& c, std::ostream* out) { *out << c.name; }

// CatalogFixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class GlobalConfigTest : public CatalogFixture, public ::testing::WithParamInterface<GlobalCase> {};

// Each case is the Library.config of its own year of the region 测试.
TEST_P(GlobalConfigTest, LoadsAsTheFileSays)
{
    const GlobalCase& c = GetParam();
    // The "1" is the series folder of the shipped layout, so the file lies where the path rule
    // looks for region 测试 and this year.
    WriteFile(root + "地区库/1/测试/" + c.name + "/Library.config",
              "<?xml version=\"1.0\"?><Config>" + c.body + "</Config>");
    ILibraryGlobalConfigVisitor* v = x.global(L"测试", W(c.name).c_str());
    // It has to be an ASSERT: when a file loads against expectation the test returns here, before
    // an empty `check` could be called.
    ASSERT_EQ(v != nullptr, c.loads);
    if (v) c.check(*v);
    else EXPECT_TRUE(Traced("加载Library.config文件中清单库、定额库和人材机库配置信息失败!"));
}

// The Name carries no extension, as the group supplies it. This is a plain char pointer, so the
// cases joining it wrap their first literal in std::string to make + work.
const char* const kLib = "<Lib Name=\"2013-A\"><Guid>G1</Guid><SupportProduct>SL;ZJ</SupportProduct></Lib>";

// The cases draw the line between an empty file and a broken one: an empty LibsInfo loads with
// nothing in it, while a missing LibsInfo, a group without a name or one with an unknown name
// fails the whole load. A comment as a group's first child leaves that group without libraries,
// yet the file still loads.
INSTANTIATE_TEST_SUITE_P(
    CatalogReader, GlobalConfigTest,
    ::testing::Values(
        GlobalCase{"defaults", "<LibsInfo/>", true,
                   [](ILibraryGlobalConfigVisitor& v) {
                       // Without its element the format is -1, not 0, so a caller can tell a
                       // missing format from a written one.
                       EXPECT_EQ(v.GetFormat(), -1);
                       EXPECT_FALSE(v.IsSplitMachine());
                       EXPECT_EQ(v.GetAreaCode(), L"");
                   }},
        GlobalCase{"trueTexts", "<IsEnterpriceLib>TRUE</IsEnterpriceLib><SplitMachine>yes</SplitMachine><LibsInfo/>",
                   true,
                   [](ILibraryGlobalConfigVisitor& v) {
                       // The reader finds the flag under this spelling, IsEnterpriceLib;
                       // bill.config has IsEntLib for the same question.
                       EXPECT_TRUE(v.IsEnterpriseLib());
                       EXPECT_FALSE(v.IsSplitMachine());
                   }},
        // Only the text true, in any letter case, is true.
        GlobalCase{"titleCaseTrue", "<IsEnterpriceLib>True</IsEnterpriceLib><LibsInfo/>", true,
                   [](ILibraryGlobalConfigVisitor& v) { EXPECT_TRUE(v.IsEnterpriseLib()); }},
        GlobalCase{"oneIsNotTrue", "<IsEnterpriceLib>1</IsEnterpriceLib><LibsInfo/>", true,
                   [](ILibraryGlobalConfigVisitor& v) { EXPECT_FALSE(v.IsEnterpriseLib()); }},
        GlobalCase{"yesIsNotTrue", "<IsEnterpriceLib>yes</IsEnterpriceLib><LibsInfo/>", true,
                   [](ILibraryGlobalConfigVisitor& v) { EXPECT_FALSE(v.IsEnterpriseLib()); }},
        GlobalCase{"extensions",
                   std::string("<LibsInfo><LibGroup Name=\"定额库\">") + kLib +
                       "</LibGroup><LibGroup Name=\"清单库\">" + kLib + "</LibGroup></LibsInfo>",
                   true,
                   [](ILibraryGlobalConfigVisitor& v) {
                       // One Lib text in two groups gives two entries: 2013-A becomes .dek under
                       // 定额库 and .qdk under 清单库. The quota group stands first in the file, so the
                       // search with -1 further down shows group order and not file order.
                       EXPECT_EQ(v.FindLibraryByGuid(L"G1", kQuotaGroup)->FileName, L"2013-A.dek");
                       EXPECT_EQ(v.FindLibraryByGuid(L"G1", kBillGroup)->FileName, L"2013-A.qdk");
                       // Group -1 searches in ascending group order.
                       EXPECT_EQ(v.FindLibraryByGuid(L"G1", -1)->FileName, L"2013-A.qdk");
                   }},
        GlobalCase{"repeatedGuid",
                   "<LibsInfo><LibGroup Name=\"定额库\"><Lib Name=\"a\"><Guid>G</Guid></Lib><Lib "
                   "Name=\"b\"><Guid>G</Guid></Lib>"
                   "<Lib Name=\"c\"><Path>p</Path></Lib></LibGroup></LibsInfo>",
                   true,
                   [](ILibraryGlobalConfigVisitor& v) {
                       // Library a holds the GUID G because it comes first. The later b is still
                       // found by its file name, and c, which has no Guid, is not kept at all.
                       EXPECT_EQ(v.FindLibraryByGuid(L"G", kQuotaGroup)->FileName, L"a.dek");
                       ASSERT_NE(v.FindLibraryByFileName(L"b.dek", kQuotaGroup), nullptr);
                       EXPECT_EQ(v.FindLibraryByFileName(L"c.dek", kQuotaGroup), nullptr);
                       std::map<CString, const LibraryEntry*> all;
                       v.GetLibraries(all, kQuotaGroup);
                       // Only a is listed: GetLibraries follows the GUIDs, so b is missing here
                       // although the file name lookup finds it.
                       EXPECT_EQ(all.size(), 1u);
                   }},
        GlobalCase{"commentHidesTheGroup",
                   std::string("<LibsInfo><LibGroup Name=\"定额库\"><!-- none -->") + kLib + "</LibGroup></LibsInfo>",
                   true, [](ILibraryGlobalConfigVisitor& v) { EXPECT_EQ(v.FindLibraryByGuid(L"G1", -1), nullptr); }},
        GlobalCase{
            "emptySupportProduct",
            "<LibsInfo><LibGroup Name=\"人材机库\"><Lib "
            "Name=\"m\"><Guid>M</Guid><SupportProduct/></Lib></LibGroup></LibsInfo>",
            true,
            [](ILibraryGlobalConfigVisitor& v) { EXPECT_TRUE(v.FindLibraryByGuid(L"M", 2)->SupportProducts.empty()); }},
        GlobalCase{"unknownGroup",
                   std::string("<LibsInfo><LibGroup Name=\"其他\">") + kLib + "</LibGroup></LibsInfo>",
                   false,
                   {}},
        GlobalCase{"groupWithoutName", "<LibsInfo><LibGroup/></LibsInfo>", false, {}},
        GlobalCase{"noLibsInfo", "<Year>2013</Year>", false, {}}),
    [](const ::testing::TestParamInfo<GlobalCase>& info) { return info.param.name; });

TEST_F(CatalogFixture, BillRelationSettings)
{
    // Names the bill library itself; the settings come from the relation file that belongs to it,
    // under 清单配置.
    IBillCatalogReader* v = x.bill(L"北京", L"2013", (std::wstring(ItemVaultGen::kBillName) + L".qdk").c_str());
    ASSERT_NE(v, nullptr);
    BillConfigInfo info;
    ASSERT_TRUE(v->GetBillConfigInfo(info));
    EXPECT_EQ(info.Length, 12);
    EXPECT_EQ(info.WaterCode, 3);
    EXPECT_TRUE(info.AutoAddDirect);
    EXPECT_TRUE(Traced("清单库关联配置文件的路径为:" + YearFolder(L"北京", L"2013") + "清单配置/" +
                       U(ItemVaultGen::kBillName) + ".config"));
    // Gives the visitor back, so the later request for the same library loads its relation file
    // again.
    x.freeBill(v);

    // Each case names its library by its file name, as the callers do: its extension becomes ".config".
    // The last "." of the whole path counts, so a library name without one in the year folder "2013.1"
    // names "2013.config" beside it (a "." in the temporary folder's path, before it, changes nothing).
    struct Case {
        // `name` is what the caller passes, `file` is where the settings must then be found.
        // `expected` is filled in the order Length, WaterCode, AutoAddDirect.
        const char* name;
        const wchar_t* year;
        std::string file;  // the relation file, from the region's folder
        const char* xml;
        BillConfigInfo expected;
    };
    // An empty Bill shows the defaults 9, 3 and false. In nested.qdk the Code sits below X instead
    // of directly below Bill and is ignored, and the Value "1" is not the text true. In deep.qdk
    // the Bill may itself lie below another element. The last case has a Length only: it reads 11
    // while WaterCode keeps its default 3, so each attribute falls back by itself.
    const Case cases[] = {
        {"bare.qdk", L"2013", "2013/清单配置/bare.config", "<Bill/>", {9, 3, false}},
        {"nested.qdk",
         L"2013",
         "2013/清单配置/nested.config",
         "<Bill><X><Code Length=\"12\" WaterCode=\"4\"/></X><AutoAddDirect Value=\"1\"/></Bill>",
         {9, 3, false}},
        {"deep.qdk",
         L"2013",
         "2013/清单配置/deep.config",
         "<Root><Bill><Code Length=\"10\" WaterCode=\"2\"/><AutoAddDirect Value=\"TRUE\"/></Bill></Root>",
         {10, 2, true}},
        {"bare", L"2013.1", "2013.config", "<Bill><Code Length=\"11\"/></Bill>", {11, 3, false}},
    };
    // The year folder ends in "/", so the first parent_path only drops that separator and the
    // second one removes the year: ".../北京/2013/" becomes ".../北京/2013", then ".../北京".
    const std::string region = std::filesystem::path(YearFolder(L"北京", L"2013")).parent_path().parent_path().string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the last case the path is .../2013.1/清单配置/bare; cutting at its last "." leaves
        // .../2013, and ".config" is put after that. The folder 2013.1 is never created.
        WriteFile(region + "/" + c.file, c.xml);
        IBillCatalogReader* r = x.bill(L"北京", c.year, W(c.name).c_str());
        ASSERT_NE(r, nullptr);
        BillConfigInfo got;
        ASSERT_TRUE(r->GetBillConfigInfo(got));
        EXPECT_EQ(got.Length, c.expected.Length);
        EXPECT_EQ(got.WaterCode, c.expected.WaterCode);
        EXPECT_EQ(got.AutoAddDirect, c.expected.AutoAddDirect);
    }
    // A loaded visitor asked to load again answers from what it holds and opens no file.
    IBillCatalogReader* loaded = x.bill(L"北京", L"2013", (std::wstring(ItemVaultGen::kBillName) + L".qdk").c_str());
    ASSERT_NE(loaded, nullptr);
    const std::string relation = YearFolder(L"北京", L"2013") + "清单配置/" + U(ItemVaultGen::kBillName) + ".config";
    // With the file gone, a second read would have to fail, so success below proves that the held
    // settings are used.
    std::filesystem::remove(relation);
    int32_t part = 0;
    EXPECT_TRUE(loaded->LoadBillConfigInfo(part));
    const std::vector<std::string> again = Messages("LoadBillConfigInfo");
    // Guards the iterator arithmetic below, which needs two lines at least.
    ASSERT_GE(again.size(), 2u);
    // The last two lines of this operation are the start and the path; the repeated call traces
    // nothing after them under its name.
    EXPECT_EQ(std::vector<std::string>(again.end() - 2, again.end()),
              (std::vector<std::string>{"开始加载清单库关联配置文件的配置信息...",
                                        "清单库关联配置文件的路径为:" + relation}));
    BillConfigInfo kept;
    ASSERT_TRUE(loaded->GetBillConfigInfo(kept));
    EXPECT_EQ(kept.Length, 12);
    // The path can be built but no relation file is there, so no visitor is handed out.
    EXPECT_EQ(x.bill(L"北京", L"2013", L"missing.qdk"), nullptr);
    EXPECT_TRUE(Traced("清单关联配置文件加载失败!"));
    EXPECT_EQ(x.bill(L"北京", nullptr, L"x"), nullptr);
    EXPECT_TRUE(Traced("地区、年份或清单库名称为空!"));
}

TEST_F(CatalogFixture, EnterpriseBillConfig)
{
    IEnterpriseBillCatalogReader* v = x.enterprise(L"E1001");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetFormat(), 1);
    EXPECT_TRUE(v->IsEnterpriseLib());
    EXPECT_EQ(v->GetEnterpriseName(), L"演示企业");
    const EnterpriseBillLibrary* bill = v->FindLibraryByGuid(ItemVaultGen::kBillGuid);
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->Name, std::wstring(ItemVaultGen::kBillName) + L".qdk");
    // Again the very same object by either key, not a copy.
    EXPECT_EQ(v->FindLibraryByName(bill->Name), bill);
    EXPECT_EQ(v->FindLibraryByGuid(L""), nullptr);

    // Each child of LibsInfo is a library whatever its element is called, and GUID or
    // supportproduct match without regard to case. The four entries cover a repeated GUID, a
    // missing GUID and a library placed after a comment.
    WriteFile(root + "地区库/企业库/E2/bill.config",
              "<Config><Format>x1</Format><IsEntLib>True</IsEntLib><LibsInfo>"
              "<A Name=\"one\"><GUID>G</GUID><supportproduct>a;;b;</supportproduct></A>"
              "<B Name=\"two\"><Guid>G</Guid></B><C Name=\"none\"/><!-- end --><D Name=\"after\"><Guid>D</Guid></D>"
              "</LibsInfo></Config>");
    IEnterpriseBillCatalogReader* e2 = x.enterprise(L"E2");
    ASSERT_NE(e2, nullptr);
    // The text "x1" does not start with a digit and reads as 0; a missing Format gives -1 instead,
    // as case E3 further down shows.
    EXPECT_EQ(e2->GetFormat(), 0);
    EXPECT_TRUE(e2->IsEnterpriseLib());
    ASSERT_NE(e2->FindLibraryByGuid(L"G"), nullptr);
    EXPECT_EQ(e2->FindLibraryByGuid(L"G")->Name, L"one");
    // From "a;;b;" the empty piece in the middle is kept and the one after the last separator is
    // dropped, which leaves three pieces.
    EXPECT_EQ(e2->FindLibraryByGuid(L"G")->SupportProducts, (std::vector<CString>{L"a", L"", L"b"}));
    // A repeated GUID drops the later library entirely, by name as well. This differs from
    // Library.config, where the later one is still found by its file name.
    EXPECT_EQ(e2->FindLibraryByName(L"two"), nullptr);
    // Without a GUID a library is kept and can be reached by name alone.
    ASSERT_NE(e2->FindLibraryByName(L"none"), nullptr);
    // The comment ends the reading of the list, so the library behind it is not seen.
    EXPECT_EQ(e2->FindLibraryByGuid(L"D"), nullptr);

    // No folder exists for this code, and the trace line names the full path that was tried.
    EXPECT_EQ(x.enterprise(L"E9"), nullptr);
    EXPECT_TRUE(Traced("配置文件bill.config的路径为空或文件不存在:" + root + "地区库/企业库/E9/bill.config"));
    EXPECT_EQ(x.enterprise(nullptr), nullptr);
    EXPECT_TRUE(Traced("企业序列号为空!"));
    // An empty code goes on to the path rule.
    EXPECT_EQ(x.enterprise(L""), nullptr);
    EXPECT_TRUE(Traced("获取Bill.config文件的路径失败!"));
}

TEST_F(CatalogFixture, MaterialConversionElements)
{
    // The path of the material library; its conversion elements are read from the .conv file
    // beside it.
    const std::string rcj = YearFolder(L"北京", L"2013") + "人材机库/" + U(ItemVaultGen::kMaterialName) + ".rcj";
    IMaterialConfigVisitor* v = x.material(W(rcj).c_str());
    ASSERT_NE(v, nullptr);
    std::map<CString, const ConvElemInfo*> elements;
    ASSERT_TRUE(v->GetConvElemInfos(elements));
    // Checked before the elements are used, since operator[] on the map would add a null entry for
    // a code that is missing.
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[L"PB02"]->Id, 2);
    EXPECT_EQ(elements[L"PB02"]->Name, L"混凝土配合比");
    // Filling the same map a second time leaves its size at 2, because the codes are the keys.
    ASSERT_TRUE(v->GetConvElemInfos(elements));
    EXPECT_EQ(elements.size(), 2u);
    x.freeMaterial(v);

    // Five items leave two entries. Id 1 takes the code C, the lower-case "item" is passed over,
    // Id 3 repeats C and loses to the first, Id 4 is kept under its empty code, and the comment
    // ends the reading before Id 5.
    const std::string steel =
        "<Material><Element><Item Id=\"1\" Name=\"a\" Type=\"t\" Code=\"C\"/><item Id=\"2\" Code=\"X\"/>"
        "<Item Id=\"3\" Name=\"b\" Code=\"C\"/><Item Id=\"4\" Code=\"\"/><!-- end --><Item Id=\"5\" "
        "Code=\"Z\"/></Element></Material>";
    WriteFile(temp.Path() + "steel.conv", steel);
    WriteFile(temp.Path() + "v1.conv", steel);
    // The last "." of the whole path counts: "v1.2/steel" names "v1.conv". A path without any "." gets
    // ".conv" appended, shown on a relative one from the test's folder, which no "." in the temporary
    // folder's own path can change.
    const struct InFolder {
        // Changes the process-wide current folder and puts it back in the destructor, so also when
        // an ASSERT leaves the test early. It must be restored before the temporary folder goes,
        // and later tests look for files in the program folder.
        explicit InFolder(const std::string& folder) : was(std::filesystem::current_path())
        {
            std::filesystem::current_path(folder);
        }
        ~InFolder() { std::filesystem::current_path(was); }
        std::filesystem::path was;
    } inTemp(temp.Path());
    // None of these paths exists as a file; only the .conv derived from it has to.
    for (const std::string& path : {temp.Path() + "steel.rcj", temp.Path() + "v1.2/steel", std::string("steel")}) {
        IMaterialConfigVisitor* s = x.material(W(path).c_str());
        ASSERT_NE(s, nullptr) << path;
        std::map<CString, const ConvElemInfo*> got;
        ASSERT_TRUE(s->GetConvElemInfos(got));
        EXPECT_EQ(got.size(), 2u);
        // The name "a" shows that the first item with code C won over Id 3, named "b".
        EXPECT_EQ(got[L"C"]->Name, L"a");
        EXPECT_EQ(got.count(L""), 1u);
    }
    EXPECT_TRUE(Traced("人材机库配置文件的路径成功,其路径为:" + temp.Path() + "steel.conv"));
    EXPECT_TRUE(Traced("人材机库配置文件的路径成功,其路径为:" + temp.Path() + "v1.conv"));
    EXPECT_TRUE(Traced("人材机库配置文件的路径成功,其路径为:steel.conv"));
    EXPECT_EQ(x.material(L""), nullptr);
    EXPECT_TRUE(Traced("人材机库配置文件路径为空!"));
    // Material has no Element child, which is a failed load; an Element without items loads, as
    // the cache test below relies on.
    WriteFile(temp.Path() + "bad.conv", "<Material><Other/></Material>");
    EXPECT_EQ(x.material(W(temp.Path() + "bad.rcj").c_str()), nullptr);
    EXPECT_TRUE(Traced("加载配比细分类型信息失败!"));
    // No none.conv was written, so this ends with the missing-file line and not with the load
    // failure above.
    EXPECT_EQ(x.material(W(temp.Path() + "none.rcj").c_str()), nullptr);
    EXPECT_TRUE(Traced("人材机库配置文件不存在!"));
}

// `check` takes a pointer and not a reference, because a case may expect no visitor at all. `code`
// is also the name of the enterprise's folder.
struct EnterpriseCase {
    const char* code;
    std::string config;  // bill.config's text; empty: bill.config is a folder
    std::function<void(IEnterpriseBillCatalogReader*)> check;
};

// Small bill.config files of one enterprise each.
TEST_F(CatalogFixture, EnterpriseBillConfigEdgeCases)
{
    // E3 puts the comment first, so no library is read although the file loads. E4 has ";a", whose
    // leading empty piece is kept, and a library without a GUID. E5 tries a flag text other than
    // true, and E6 has a folder in the place of the file.
    const EnterpriseCase cases[] = {
        {"E3", "<Config><LibsInfo><!-- first --><A Name=\"a\"><Guid>A</Guid></A></LibsInfo></Config>",
         [](IEnterpriseBillCatalogReader* v) {
             ASSERT_NE(v, nullptr);
             EXPECT_EQ(v->GetFormat(), -1);
             EXPECT_FALSE(v->IsEnterpriseLib());
             EXPECT_EQ(v->FindLibraryByGuid(L"A"), nullptr);
             EXPECT_EQ(v->FindLibraryByName(L"a"), nullptr);
         }},
        {"E4",
         "<Config><Format>2</Format><IsEntLib>TRUE</IsEntLib><LibsInfo><A name=\"lower\"><Guid>L</Guid>"
         "<SupportProduct>;a</SupportProduct></A><B Name=\"noGuid\"/></LibsInfo></Config>",
         [](IEnterpriseBillCatalogReader* v) {
             ASSERT_NE(v, nullptr);
             EXPECT_EQ(v->GetFormat(), 2);
             EXPECT_TRUE(v->IsEnterpriseLib());
             // "name" is not "Name": the library is kept without one.
             ASSERT_NE(v->FindLibraryByGuid(L"L"), nullptr);
             EXPECT_EQ(v->FindLibraryByGuid(L"L")->Name, L"");
             EXPECT_EQ(v->FindLibraryByGuid(L"L")->SupportProducts, (std::vector<CString>{L"", L"a"}));
             // A library with an empty GUID is held, as noGuid shows below, but an empty search
             // text still finds none.
             EXPECT_EQ(v->FindLibraryByGuid(L""), nullptr);
             ASSERT_NE(v->FindLibraryByName(L"noGuid"), nullptr);
             EXPECT_EQ(v->FindLibraryByName(L"noGuid")->Guid, L"");
         }},
        {"E5", "<Config><IsEntLib>yes</IsEntLib><LibsInfo/></Config>",
         [](IEnterpriseBillCatalogReader* v) {
             ASSERT_NE(v, nullptr);
             EXPECT_FALSE(v->IsEnterpriseLib());
         }},
        {"E6", "", [](IEnterpriseBillCatalogReader* v) { EXPECT_EQ(v, nullptr); }},
    };
    for (const EnterpriseCase& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string file = root + "地区库/企业库/" + c.code + "/bill.config";
        // Creates a folder called bill.config: the path then exists, but a folder does not count
        // as the file.
        if (c.config.empty()) std::filesystem::create_directories(file);
        else WriteFile(file, c.config);
        // An ASSERT inside a check leaves only that lambda, so the following cases still run;
        // SCOPED_TRACE tells which code failed.
        c.check(x.enterprise(W(c.code).c_str()));
    }
    // The folder is reported with the same line as a file that is not there.
    EXPECT_TRUE(Traced("配置文件bill.config的路径为空或文件不存在:" + root + "地区库/企业库/E6/bill.config"));
}

// A layout without an enterprise level: the folder rule fails and says so at each step.
TEST_F(CatalogFixture, EnterpriseWithoutAFolderInTheLayout)
{
    // The library keeps a layout once it has read it, so the changed one needs a fresh load.
    Unload();
    // The empty AllSpecialties has to stay, because a layout without that element fails to load.
    // This way the directory visitor exists and just the enterprise folder cannot be found.
    WriteFile(module + "LibraryVisitor.config",
              "<Config><Directory><LibDirItem Name=\"1\" Code=\"#series#\"/></Directory><AllSpecialties/></Config>");
    Load();
    EXPECT_EQ(x.enterprise(L"E1001"), nullptr);
    const std::vector<std::string> folder = Messages("GetEnterpriseBillLibraryDirectory");
    ASSERT_GE(folder.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(folder.end() - 2, folder.end()),
              (std::vector<std::string>{"获取配置文件bill.config的存储目录失败!", "函数执行完毕!"}));
    // These three lines come from successive steps of the one failed call. They are compared
    // character by character, including the leading apostrophe.
    EXPECT_TRUE(Traced("'获取ILibraryDirectoryVisitor接口!"));
    EXPECT_TRUE(Traced("配置文件bill.config的存储目录获取失败!"));
    EXPECT_TRUE(Traced("获取Bill.config文件的路径失败!"));
}

// Cache keys are the path text: another spelling of one folder is another visitor.
TEST_F(CatalogFixture, CacheKeysAreThePathText)
{
    const std::string conv = temp.Path() + "x.conv";
    WriteFile(conv, "<Material><Element/></Material>");
    IMaterialConfigVisitor* a = x.material(W(temp.Path() + "x.rcj").c_str());
    // The extra "/" gives "//x.rcj", which the file system resolves to the same file but which is
    // another text and so another key.
    IMaterialConfigVisitor* b = x.material(W(temp.Path() + "/x.rcj").c_str());
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // The key is the derived .conv path and not the caller's text: x.qdk and x.rcj both become
    // x.conv and share one visitor.
    EXPECT_EQ(x.material(W(temp.Path() + "x.qdk").c_str()), a);
    // A second file that differs in letter case alone; its visitor must be separate, so keys are
    // compared with case.
    WriteFile(temp.Path() + "X.conv", "<Material><Element/></Material>");
    IMaterialConfigVisitor* upper = x.material(W(temp.Path() + "X.rcj").c_str());
    ASSERT_NE(upper, nullptr);
    EXPECT_NE(upper, a);
    // A load failure caches nothing: the file written later is read.
    const CString later = W(temp.Path() + "later.rcj");
    // Leaves no failure behind in the cache, or the same request after the file is written would
    // still give null.
    EXPECT_EQ(x.material(later.c_str()), nullptr);
    WriteFile(temp.Path() + "later.conv", "<Material><Element/></Material>");
    EXPECT_NE(x.material(later.c_str()), nullptr);
}

// One visitor per path until it is given back: the file is read once, also for the path rules that
// ask for it; a Free lets the next Get read it again; a Free of none writes nothing.
TEST_F(CatalogFixture, AFileIsReadOncePerVisitor)
{
    // Counts the trace line written when a visitor is created from the file, as opposed to the
    // line of a cache hit. The log is read again at each call, so the count covers the test so
    // far.
    const auto created = [&] {
        const std::vector<std::string> m = Messages("GetLibraryGlobalConfigVisitor");
        return std::count(m.begin(), m.end(), "加载配置文件Library.config,创建ILibraryGlobalConfigVisitor接口指针!");
    };
    ILibraryGlobalConfigVisitor* v = x.global(L"北京", L"2013");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(x.global(L"北京", L"2013"), v);
    LibraryInfo info;
    // Looking up a quota library needs the same Library.config. With the two direct requests above
    // that makes four uses and one creation.
    ASSERT_TRUE(x.quotaInfo(L"北京", L"2013", ItemVaultGen::kQuotaGuid, &info));
    ASSERT_TRUE(x.quotaInfo(L"北京", L"2013", ItemVaultGen::kQuotaGuid, &info));
    EXPECT_EQ(created(), 1);
    // The line count is taken just before the four null Frees, so one line written by any of them
    // would show.
    const std::size_t lines = Messages().size();
    x.freeGlobal(nullptr);
    x.freeBill(nullptr);
    x.freeEnterprise(nullptr);
    x.freeMaterial(nullptr);
    EXPECT_EQ(Messages().size(), lines);
    x.freeGlobal(v);
    ASSERT_NE(x.global(L"北京", L"2013"), nullptr);
    EXPECT_EQ(created(), 2);
}

// The unload clears the caches, each clear under its own name, in the order global, bill,
// enterprise bill, material.
TEST_F(CatalogFixture, TheUnloadClearsEachCacheUnderItsOwnName)
{
    // The clear lines are written during the unload itself and can be read afterwards because the
    // log file remains. TearDown then finds nothing left to unload.
    Unload();
    // The rows stand in the expected order, which the last loop relies on; the first is the
    // overall clear that precedes the four caches.
    const struct {
        const char* operation;
        const char* message;
    } clears[] = {
        {"ClearData", "清空各缓存数据!"},
        {"ClearGlobalConfigVisitorData", "清空ILibraryGlobalConfigVisitor接口缓存数据!"},
        {"ClearBillConfigVisitorData", "清空IBillCatalogReader接口缓存数据!"},
        {"ClearEnterpriseBillConfigVisitorData", "清空IEnterpriseBillCatalogReader接口缓存数据!"},
        {"ClearMaterialConfigVisitorData", "清空IMaterialConfigVisitor接口缓存数据!"},
    };
    for (const auto& clear : clears) {
        SCOPED_TRACE(clear.operation);
        // Comparing with a list of one also proves that each operation wrote its line once and no
        // other.
        EXPECT_EQ(Messages(clear.operation), std::vector<std::string>{clear.message});
    }
    // Filtering by operation loses the order between operations, so the whole log is gone through
    // for messages that start with 清空; rfind with position 0 is a starts-with test.
    std::vector<std::string> order;
    for (const std::string& m : Messages())
        if (m.rfind("清空", 0) == 0) order.push_back(m);
    // Must hold before the loop, which uses the index into `order` for `clears` too.
    ASSERT_EQ(order.size(), std::size(clears));
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], clears[i].message);
}

}  // namespace
}  // namespace CatalogTest

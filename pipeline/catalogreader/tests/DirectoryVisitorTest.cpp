// The directory visitor: folders of every directory code from the registry's root and the shipped
// layout, the series, specialties, and a reload that reads a changed layout.
#include <dlfcn.h>

#include "CatalogFixture.h"

namespace CatalogTest {
namespace {

using LibraryVisitor::LibraryDirectoryQuery;

TEST_F(CatalogFixture, FoldersOfTheDirectoryCodes)
{
    LibraryVisitor::ILibraryDirectoryVisitor* v = x.directory();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v, x.directory());
    EXPECT_EQ(v->GetLibrarySeries(), 1);
    EXPECT_EQ(x.series(), 1);
    const std::string series = root + "地区库/1/";
    struct Case {
        int code;
        const wchar_t* regionOrEnterprise;
        const wchar_t* year;
        const wchar_t* specialty;
        std::string folder;
    };
    const Case cases[] = {
        {0, L"", L"", L"", series},
        {1, L"北京", L"", L"", series + "北京/"},
        {2, L"北京", L"2013", L"", series + "北京/2013/"},
        {3, L"", L"", L"", series + "清单库/"},
        {4, L"", L"", L"", root + "地区库/"},
        {5, L"E1001", L"", L"", root + "地区库/企业库/E1001/"},
        {6, L"上海", L"2017", L"", series + "上海/2017/清单配置/"},
        {7, L"北京", L"2017", L"", series + "北京/2017/定额库/"},
        // An empty field leaves two separators in a row.
        {2, L"北京", L"", L"", series + "北京//"},
        {13, L"", L"", L"TJ", root + "地区库/模板/土建/"},
        // A code the specialty list does not hold names its folder itself.
        {13, L"", L"", L"XX", root + "地区库/模板/XX/"},
        {10, L"", L"", L"AZ", root + "地区库/模板/安装/工程模板/"},
        // Tags of the table that the layout lacks, and codes outside the table.
        {16, L"", L"", L"", ""},
        {17, L"", L"", L"", ""},
        {-1, L"", L"", L"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const LibraryDirectoryQuery query(c.regionOrEnterprise, c.year, c.code, c.specialty, L"a.dek");
        EXPECT_EQ(U(v->GetLibraryDirectory(query)), c.folder);
        EXPECT_EQ(U(v->GetLibraryFilePath(query)), c.folder.empty() ? "" : c.folder + "a.dek");
    }
    EXPECT_TRUE(Traced("未找到指定的目录代码!"));
    EXPECT_TRUE(Traced("目录路径生成失败!"));
    EXPECT_TRUE(Traced("查找到的目录代码为:#year#"));
    EXPECT_TRUE(Traced("注册表中库存储路径为:" + root));

    EXPECT_EQ(v->GetSpecialtyCode(L"土建"), L"TJ");
    EXPECT_EQ(v->GetSpecialtyName(L"AZ"), L"安装");
    EXPECT_EQ(v->GetSpecialtyCode(L""), L"");
    EXPECT_EQ(v->GetSpecialtyName(L"tj"), L"");
}

TEST_F(CatalogFixture, LibraryRootFromTheRegistry)
{
    LibraryVisitor::ILibraryDirectoryVisitor* v = x.directory();
    ASSERT_NE(v, nullptr);
    const LibraryDirectoryQuery year(L"北京", L"2013", 2);
    // A long root is read whole; one without a final separator gets one.
    const std::string longRoot = temp.Path() + std::string(120, 'r');
    SetLibraryPath(W(longRoot));
    EXPECT_EQ(U(v->GetLibraryDirectory(year)), longRoot + "/地区库/1/北京/2013/");
    // Read anew on every call; no root leaves the folder relative, after the three lines.
    os::registry::DeleteValue({os::registry::Root::LocalMachine, L"SOFTWARE\\tavrelsoft"}, L"LibraryPath");
    EXPECT_EQ(U(v->GetLibraryDirectory(year)), "地区库/1/北京/2013/");
    const std::vector<std::string> lines = Messages("GetLibraryInstallPath");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{"32位系统注册表中库存储路径为空!", "64位系统注册表中64位库存储路径为空!",
                                        "64位系统注册表中库存储路径为空!"}));
}

struct LayoutCase {
    const char* name;
    std::string layout;  // the Directory element's content
    std::string specialties;
    int series;  // -2: no directory visitor
    std::string line;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class LayoutTest : public CatalogFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, SeriesOfALayout)
{
    const LayoutCase& c = GetParam();
    Unload();
    WriteFile(module + "LibraryVisitor.config",
              "<Config><Directory>" + c.layout + "</Directory>" + c.specialties + "</Config>");
    Load();
    EXPECT_EQ(x.series(), c.series == -2 ? -1 : c.series);
    EXPECT_EQ(x.directory() == nullptr, c.series == -2);
    EXPECT_TRUE(Traced(c.line)) << c.line;
    if (c.series != -2) return;
    // A failed initialisation is tried again on the next call; a success is kept.
    std::filesystem::copy_file(TestKit::InstallTree::BuildDir() + "LibraryVisitor.config",
                               module + "LibraryVisitor.config", std::filesystem::copy_options::overwrite_existing);
    LibraryVisitor::ILibraryDirectoryVisitor* v = x.directory();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(x.directory(), v);
}

const std::string kSpecialties = "<AllSpecialties><Specialty name=\"土建\" code=\"TJ\"/></AllSpecialties>";

INSTANTIATE_TEST_SUITE_P(
    CatalogReader, LayoutTest,
    ::testing::Values(
        LayoutCase{"seven",
                   "<LibDirItem Name=\"X\" Code=\"#tavrel#\"><LibDirItem Name=\"7\" Code=\"#series#\"/></LibDirItem>",
                   kSpecialties, 7, "配置文件LibraryVisitor.config中系列的名称为:7"},
        LayoutCase{"digitsFirst", "<LibDirItem Name=\"7a\" Code=\"#series#\"/>", kSpecialties, 7,
                   "配置文件LibraryVisitor.config中系列的名称为:7a"},
        LayoutCase{"noDigits", "<LibDirItem Name=\"a7\" Code=\"#series#\"/>", kSpecialties, 0,
                   "配置文件LibraryVisitor.config中系列的名称为:a7"},
        LayoutCase{"emptyName", "<LibDirItem Code=\"#series#\"/>", kSpecialties, -1,
                   "配置文件LibraryVisitor.config中系列的名称为空!"},
        LayoutCase{"noSeries", "<LibDirItem Name=\"X\" Code=\"#tavrel#\"/>", kSpecialties, -1, "未找到指定的目录节点!"},
        // Parents before children: the outer level named 3 wins over its child named 4.
        LayoutCase{"firstInDocumentOrder",
                   "<LibDirItem Name=\"3\" Code=\"#series#\"><!-- c --><LibDirItem Name=\"4\" "
                   "Code=\"#series#\"/></LibDirItem>",
                   kSpecialties, 3, "配置文件LibraryVisitor.config中系列的名称为:3"},
        LayoutCase{"levelWithoutCode", "<LibDirItem Name=\"1\" Code=\"#series#\"><LibDirItem Name=\"x\"/></LibDirItem>",
                   kSpecialties, -2, "加载LibraryVisitor.config文件中的目录配置信息失败!"},
        LayoutCase{"noSpecialties", "<LibDirItem Name=\"1\" Code=\"#series#\"/>", "", -2,
                   "加载LibraryVisitor.config文件中的专业配置信息失败!"},
        LayoutCase{"notXml", "<LibDirItem", kSpecialties, -2, "调用load函数加载Xml文件失败!"}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST_F(CatalogFixture, SpecialtiesKeepTheirFirstEntries)
{
    Unload();
    WriteFile(module + "LibraryVisitor.config",
              "<Config><Directory><LibDirItem Name=\"1\" Code=\"#series#\"/></Directory><AllSpecialties>"
              "<Specialty name=\"土建\" code=\"TJ\"/><Specialty name=\"建筑\" code=\"TJ\"/><Specialty name=\"土建\" "
              "code=\"T2\"/>"
              "<Specialty name=\"无码\"/></AllSpecialties></Config>");
    Load();
    LibraryVisitor::ILibraryDirectoryVisitor* v = x.directory();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetSpecialtyName(L"TJ"), L"土建");
    EXPECT_EQ(v->GetSpecialtyCode(L"建筑"), L"TJ");
    EXPECT_EQ(v->GetSpecialtyCode(L"土建"), L"TJ");
    EXPECT_EQ(v->GetSpecialtyName(L"T2"), L"土建");
    EXPECT_EQ(v->GetSpecialtyCode(L"无码"), L"");
}

// The library is unloaded for real and a new load starts afresh: a changed layout is read, the
// module folder is forgotten.
TEST_F(CatalogFixture, AReloadReadsAChangedLayout)
{
    ASSERT_EQ(x.series(), 1);
    Unload();
    const std::string file = U(os::ModuleFileFor(L"CatalogReader.dll"));
    EXPECT_EQ(dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD), nullptr) << "still loaded after the last unload";
    std::string layout = TestKit::FileBytes(module + "LibraryVisitor.config");
    layout.replace(layout.find("Name=\"1\" Code=\"#series#\""), 24, "Name=\"8\" Code=\"#series#\"");
    WriteFile(module + "LibraryVisitor.config", layout);
    Load();
    EXPECT_EQ(x.series(), 8);
    // Without InitializationSupportProduct after the load the module folder is empty again: the
    // layout is the bare name, found in the current folder (the tests run in the program folder,
    // which holds the shipped layout).
    Unload();
    Load(0, false);
    x.logPath(W(temp.Path() + "bare.lm").c_str());
    EXPECT_EQ(x.series(), 1);
    EXPECT_NE(
        TestKit::FileBytes(temp.Path() + "bare.lm").find("配置文件LibraryVisitor.config的路径为:LibraryVisitor.config"),
        std::string::npos);
    // The material lists read the bare name too.
    std::vector<CString> units;
    ASSERT_TRUE(x.units(&units));
    EXPECT_NE(TestKit::FileBytes(temp.Path() + "bare.lm")
                  .find("\tLoadLibraryConfigFile\t配置文件LibraryVisitor.config的路径为:LibraryVisitor.config\n"),
              std::string::npos);
}

}  // namespace
}  // namespace CatalogTest

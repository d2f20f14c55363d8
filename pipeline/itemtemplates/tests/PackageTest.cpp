#include <gtest/gtest.h>

#include "ItemTemplates/PackageAndUnpackTmp.h"
#include "TemplateTestSupport.h"
#include "TestKit/TempFolder.h"

using namespace itemtemplates::test;

namespace {

std::string Record(int32_t tag, const std::string& data, int32_t length = -2)
{
    std::string r;
    for (int32_t v : {tag, length == -2 ? static_cast<int32_t>(data.size()) : length})
        for (int i = 0; i < 4; ++i) r.push_back(static_cast<char>(static_cast<uint32_t>(v) >> (8 * i)));
    return r + data;
}

TEST(PackageTest, TemporaryNames)
{
    const struct {
        const wchar_t* path;
        const wchar_t* tmp;
    } cases[] = {
        {L"C:\\t\\lib.xml", L"C:\\t\\lib.tmp"},
        {L"C:\\t\\lib", L"C:\\t\\lib.tmp"},
        {L"C:\\t\\lib.", L"C:\\t\\lib..tmp"},
        {L"D:\\a.b\\c", L"D:\\a.tmp"},
        {L"/t/a.b/c", L"/t/a.tmp"},
        {L"/t/.\\x", L"/t/.\\x.tmp"},
        {L"/t/lib.qdde", L"/t/lib.tmp"},
    };
    for (const auto& c : cases) EXPECT_EQ(CPackageAndUnpackTmp::TransToTmpName(c.path), CString(c.tmp)) << c.path;
}

TEST(PackageTest, RecordsInOrderAndTheFileComesBack)
{
    TestKit::TempFolder dir("itemtpl-pkg");
    Write(dir.Path() + "tpl.xml", "<Template Mode=\"2\"/>");
    CPackageAndUnpackTmp::tagFileInfo info{L"清单模式", L"清单库", L"", W(dir.Path() + "tpl.xml"), L"4.0.0"};
    ASSERT_TRUE(CPackageAndUnpackTmp::CreatePackage(W(dir.Path() + "tpl.qdde"), info));
    // Without "live.conf" beside the program the product reads "2".
    const std::string expected = Record(1001, "2") + Record(1011, "4.0.0") + Record(1002, "清单模式") +
                                 Record(1003, "清单库") + Record(1004, "") + Record(1000, "<Template Mode=\"2\"/>");
    EXPECT_EQ(Read(dir.Path() + "tpl.qdde"), expected);

    CString error = L"old";
    ASSERT_TRUE(CPackageAndUnpackTmp::DisPackage(W(dir.Path() + "tpl.qdde"), error));
    EXPECT_TRUE(error.IsEmpty());
    EXPECT_EQ(Read(dir.Path() + "tpl.tmp"), "<Template Mode=\"2\"/>");
}

TEST(PackageTest, UnpackingTable)
{
    const std::string notFound = "到底文件尾部，没有查找到要解包的内容，确认文件的正确性";
    const struct {
        const char* name;
        std::string package;
        bool ok;
        std::string error;
        std::string extracted;
    } cases[] = {
        {"unknown tags skipped", Record(77, "abc") + Record(1002, "x") + Record(1000, "data") + Record(1000, "later"),
         true, "", "data"},
        {"empty file record last", Record(1001, "2") + Record(1000, ""), false, notFound, ""},
        {"no file record", Record(1001, "2") + Record(1002, "m"), false, notFound, ""},
        {"cut file record", Record(1001, "2") + Record(1000, "da", 4), false, notFound, ""},
        {"cut record head", Record(1001, "2") + std::string("\xE8\x03", 2), false, notFound, ""},
        {"empty package", "", false, notFound, ""},
    };
    for (const auto& c : cases) {
        TestKit::TempFolder dir("itemtpl-unpack");
        Write(dir.Path() + "p.pkg", c.package);
        CString error;
        EXPECT_EQ(CPackageAndUnpackTmp::DisPackage(W(dir.Path() + "p.pkg"), error), c.ok) << c.name;
        EXPECT_EQ(error, W(c.error)) << c.name;
        // The target is made before the search, so it is there (empty) after a refusal too.
        EXPECT_TRUE(os::PathExists(W(dir.Path() + "p.tmp"))) << c.name;
        EXPECT_EQ(Read(dir.Path() + "p.tmp"), c.extracted) << c.name;
    }
}

TEST(PackageTest, MissingPackageLeavesTheErrorAlone)
{
    TestKit::TempFolder dir("itemtpl-unpack");
    CString error = L"kept";
    EXPECT_FALSE(CPackageAndUnpackTmp::DisPackage(W(dir.Path() + "none.pkg"), error));
    EXPECT_EQ(error, CString(L"kept"));
    CPackageAndUnpackTmp::tagFileInfo info{L"", L"", L"", W(dir.Path() + "none.xml"), L""};
    EXPECT_FALSE(CPackageAndUnpackTmp::CreatePackage(W(dir.Path() + "x.pkg"), info));
}

}  // namespace

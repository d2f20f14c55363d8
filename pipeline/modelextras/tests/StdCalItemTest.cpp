// The standard calculation-item paths of a folder, through the service; read once per process.
#include <gtest/gtest.h>

#include "ModelExtras/KVXPublicFile.h"
#include "TestKit/TempFolder.h"
#include "Utilities/Tools.h"
#include "os/Files.h"

namespace {

TEST(StdCalItemTest, TheThreeMapsJoinedFromTheFirstFolderThatHasThem)
{
    IKVXPublicFile* service = GetKVXPublicFile();
    TestKit::TempFolder dir("modelextras-std");
    const CString folder = KVX_TOOLS::GetRPathFromAPath(os::FromNativePath(dir.Path()));
    CString path = L"old";
    EXPECT_FALSE(service->GetStdCalItemPath(folder, L"T1", L"一", path));
    EXPECT_TRUE(path.IsEmpty());
    const CString one = os::FromNativePath(std::string(KVX_TEST_DATA_DIR) + "/stdcal/one/");
    for (const wchar_t* file : {L"PRItem.xml", L"CalItemMap.xml", L"BIMExtend.xml"})
        ASSERT_TRUE(os::CopyFile(one + file, os::FromNativePath(dir.Path()) + file, false));

    const struct {
        const wchar_t* level3;
        const wchar_t* level4;
        const wchar_t* path;
    } cases[] = {
        {L"T0", L"零", L"\\根项"},        // a Level2 under the root: no group name
        {L"T1", L"一", L"给排水\\管道"},  // the first of two keys wins, and the first extension entry
        {L"T2", L"二", L"\\包着的"},      // an unknown element resets the prefix
        {L"T3", L"三", L"内层\\内项"},    // only the innermost group name
        {L"T4", L"四", L"\\小写项"},      // "level1" is an unknown element
        {L"P", L"Q$R", L"电气\\美元"},    // P$Q$R from the first entry
        {L"P$Q", L"R", L"电气\\美元"},
        {L"T9", L"九", L""},  // its setting names no item
        {L"t1", L"一", L""},
    };
    for (const auto& c : cases) {
        path = L"old";
        EXPECT_TRUE(service->GetStdCalItemPath(folder, c.level3, c.level4, path)) << c.level3;
        EXPECT_EQ(path, CString(c.path)) << c.level3 << L"$" << c.level4;
    }
    const CString two =
        KVX_TOOLS::GetRPathFromAPath(os::FromNativePath(std::string(KVX_TEST_DATA_DIR) + "/stdcal/two"));
    EXPECT_TRUE(service->GetStdCalItemPath(two, L"T1", L"一", path));
    EXPECT_EQ(path, CString(L"给排水\\管道"));  // folder two is answered from folder one
}

}  // namespace

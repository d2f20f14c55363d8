/*
 * Checks how the setting keeps a map from group names to sets of kinds in ProjInfo.ini, and how
 * that map changes the text built from a list of parameters. Read and Write reach the ini file
 * without going through the setting, so a test can look at what SaveSetting wrote or prepare what
 * LoadCategoryMap will read. For display texts the order is save, LoadSetting, then
 * GetCategoryName.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TestKit/TempFolder.h"
#include "os/Profile.h"
#include "os/TextCodec.h"
#include "tool/DeCategoryShowSetting.h"

namespace {

class CategorySettingTest : public ::testing::Test {
protected:
    CString Folder() const { return CString(os::text::FromUtf8(dir_.Path())); }
    CString Ini() const { return Folder() + L"/ProjInfo.ini"; }
    CString Read(const wchar_t* section, const wchar_t* key) const
    {
        return os::GetPrivateProfileString(section, key, L"<none>", Ini());
    }
    void Write(const wchar_t* section, const wchar_t* key, const wchar_t* value) const
    {
        os::WritePrivateProfileString(section, key, value, Ini());
    }

    TestKit::TempFolder dir_{"catsetting"};
    CQVDMDeCategroryShowSetting setting_;
};

// The item without a name appears in none of the expected texts; the one without a value appears
// as its name in angle brackets.
const std::vector<ParamItem> kItems = {{L"材质", L"混凝土", L"C30"}, {L"", L"", L"现浇"}, {L"备注", L"", L""}};

}  // namespace

TEST_F(CategorySettingTest, SavesAndLoadsTheMap)
{
    // A section the setting does not own: saving the empty map below must remove both of its own
    // sections and leave this one.
    Write(L"tavrelcal", L"version", L"3");
    const CategoryShowMap map = {{L"墙", {L"材质", L"规格"}}};
    EXPECT_TRUE(setting_.SaveSetting(Folder(), map));
    EXPECT_EQ(Read(L"DeCategoryShowConfigType", L"Count"), L"1");
    EXPECT_EQ(Read(L"DeCategoryShowConfigDetail", L"Count"), L"1");
    EXPECT_EQ(Read(L"DeCategoryShowConfigType", L"TypeId0"), L"墙");
    EXPECT_EQ(Read(L"DeCategoryShowConfigDetail", L"TypeId0"), L"材质,规格,");
    // The stale entry shows that loading replaces the caller's map and does not merge into it.
    CategoryShowMap back = {{L"stale", {L"x"}}};
    EXPECT_TRUE(setting_.LoadCategoryMap(Folder(), back));
    EXPECT_EQ(back, map);

    EXPECT_TRUE(setting_.SaveSetting(Folder(), {}));
    EXPECT_EQ(os::GetPrivateProfileSectionNames(Ini()), (std::vector<CString>{L"tavrelcal"}));
}

// Groups are written in the order of their UTF-16 code units: a name above U+FFFF (a surrogate
// pair) before one of U+E000..U+FFFF. (The ini file's code page holds neither, so the groups are
// told apart by their kinds.)
TEST_F(CategorySettingTest, GroupsInUtf16Order)
{
    // U+10000 begins with the unit D800, which is below E000, so "p" gets TypeId0 although its
    // code point is the larger.
    const CString pair = L"\U00010000", high = L"\uE000";
    EXPECT_TRUE(setting_.SaveSetting(Folder(), {{high, {L"h"}}, {pair, {L"p"}}}));
    EXPECT_EQ(Read(L"DeCategoryShowConfigDetail", L"TypeId0"), L"p,");
    EXPECT_EQ(Read(L"DeCategoryShowConfigDetail", L"TypeId1"), L"h,");
}

TEST_F(CategorySettingTest, LoadCases)
{
    // Counts that differ between the two sections fail the load, and the caller's map is emptied
    // all the same.
    Write(L"DeCategoryShowConfigType", L"Count", L"2");
    Write(L"DeCategoryShowConfigDetail", L"Count", L"1");
    CategoryShowMap map = {{L"stale", {L"x"}}};
    EXPECT_FALSE(setting_.LoadCategoryMap(Folder(), map));
    EXPECT_TRUE(map.empty());

    // With equal counts the entries are read: "材质,,规格" also yields an empty kind and needs no
    // trailing comma, the group with an empty detail is dropped, and the name of 40 characters is
    // cut to 31.
    Write(L"DeCategoryShowConfigDetail", L"Count", L"3");
    Write(L"DeCategoryShowConfigType", L"Count", L"3");
    Write(L"DeCategoryShowConfigType", L"TypeId0", L"墙");
    Write(L"DeCategoryShowConfigDetail", L"TypeId0", L"材质,,规格");
    Write(L"DeCategoryShowConfigType", L"TypeId1", L"梁");
    Write(L"DeCategoryShowConfigDetail", L"TypeId1", L"");
    Write(L"DeCategoryShowConfigType", L"TypeId2", std::wstring(40, L'x').c_str());
    Write(L"DeCategoryShowConfigDetail", L"TypeId2", L"a");
    EXPECT_TRUE(setting_.LoadCategoryMap(Folder(), map));
    const CategoryShowMap expected = {{L"墙", {L"", L"材质", L"规格"}}, {CString(31, L'x'), {L"a"}}};
    EXPECT_EQ(map, expected);

    CString none = Folder() + L"/none";
    EXPECT_TRUE(setting_.LoadCategoryMap(none, map));  // a missing file is an empty map
    EXPECT_TRUE(map.empty());
}

TEST_F(CategorySettingTest, DisplayTexts)
{
    EXPECT_EQ(setting_.GetDefaultCategoryName(kItems), L"C30;<备注>");
    EXPECT_EQ(setting_.GetCategoryName(kItems, 7777), L"混凝土:C30;<备注>");
    EXPECT_EQ(setting_.GetCategoryName(kItems, 22), L"C30;<备注>");  // no map held

    setting_.SaveSetting(Folder(), {{L"墙", {L"材质"}}});
    EXPECT_TRUE(setting_.LoadSetting(Folder()));
    const std::vector<ParamItem> two = {{L"材质", L"混凝土", L"C30"}, {L"规格", L"厚", L"200"}};
    // Only a kind listed for the type's group gets its label: 材质 is listed and gives "混凝土:C30", 规格
    // is not and gives the bare "200".
    EXPECT_EQ(setting_.GetCategoryName(two, 22), L"混凝土:C30;200");
    EXPECT_EQ(setting_.GetCategoryName(two, 11), L"C30;200");    // 柱: no entry
    EXPECT_EQ(setting_.GetCategoryName(two, 1013), L"C30;200");  // empty name path: group ""
    EXPECT_EQ(setting_.GetCategoryName(two, 4242), L"C30;200");  // not a type
    setting_.SaveSetting(Folder(), {{L"", {L"规格"}}});
    setting_.LoadSetting(Folder());
    EXPECT_EQ(setting_.GetCategoryName(two, 1013), L"C30;厚:200");
    EXPECT_TRUE(setting_.ClearSetting());
    EXPECT_EQ(setting_.GetCategoryName(two, 1013), L"C30;200");
}

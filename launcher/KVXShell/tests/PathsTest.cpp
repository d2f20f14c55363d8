#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "KVXShell/Settings.h"
#include "KVXShell/Waypoints.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"
#include "uikit/ImageList.h"

using namespace kvxshell;

namespace {

CString W(const std::string& utf8) { return CString(os::text::FromUtf8(utf8)); }

class ShellPathsTest : public ::testing::Test {
protected:
    TestKit::TempFolder temp{"kvx-shell-paths"};
    CString Root() const { return W(temp.Path()); }
};

}  // namespace

TEST_F(ShellPathsTest, FoldersHangOffTheProgramFolderAndAreMadeOnFirstAsk)
{
    ASSERT_TRUE(temp.Ok());
    os::CreateDirectory(Root() + L"shell");
    const CShellWaypoints paths(Root() + L"shell");  // no trailing slash given
    EXPECT_EQ(paths.GetProgramDir(), Root() + L"shell/");
    CString parent;
    ASSERT_TRUE(paths.GetParentDir(parent));
    EXPECT_EQ(parent, Root());

    const struct {
        CString path;
        CString expected;
    } cases[] = {
        {paths.GetSettingsDir(), Root() + L"shell/shconfig/"},
        {paths.GetShareDir(), Root() + L"shell/share/"},
        {paths.GetDownloadDir(), Root() + L"shell/download/"},
        {paths.GetSkinDir(), Root() + L"shell/skin/"},
        {paths.GetLogDir(), Root() + L"shell/log/"},
        {paths.GetClientRootDir(), Root() + L"client/"},
        {paths.GetClientDir(L"1.0.1"), Root() + L"client/1.0.1/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.path, c.expected);
        EXPECT_TRUE(os::IsDirectory(c.path)) << os::text::ToUtf8(c.path);
    }
    EXPECT_EQ(paths.GetShellLogPath(), Root() + L"shell/log/shell.log");
    EXPECT_EQ(paths.GetClientListPath(), Root() + L"shell/shconfig/KVXClientMng.xml");
    EXPECT_EQ(paths.GetTaskListPath(), Root() + L"shell/download/ClientDL.xml");
    EXPECT_EQ(paths.GetSoapLogPath(), Root() + L"shell/ShellSoap.log");
    EXPECT_EQ(paths.ResolveRoot(L"$ROOT\\client\\1.0.0"), Root() + L"client/1.0.0");
    EXPECT_EQ(paths.ResolveRoot(L"/opt/x"), CString(L"/opt/x"));
}

TEST(ShellPaths, AFolderOneBelowTheRootHasTheRootAsParent)
{
    const CShellWaypoints paths(L"/kvxshell/");
    CString parent;
    ASSERT_TRUE(paths.GetParentDir(parent));
    EXPECT_EQ(parent, CString(L"/"));
    EXPECT_EQ(paths.ResolveRoot(L"$ROOT\\client\\1.0.0"), CString(L"/client/1.0.0"));
}

TEST_F(ShellPathsTest, ServerListKeepsFirstOccurrencesAndSavesFourKeys)
{
    ASSERT_TRUE(temp.Ok());
    const CString file = Root() + L"shellcfg.ini";
    const CServerList list(file);
    EXPECT_EQ(list.GetCurrentServer(), CString());  // no list, no default server

    os::WritePrivateProfileString(L"log_serv", L"address1", L"a", file);
    os::WritePrivateProfileString(L"log_serv", L"address2", L"", file);
    os::WritePrivateProfileString(L"log_serv", L"address3", L"a", file);
    os::WritePrivateProfileString(L"log_serv", L"address4", L"b", file);
    EXPECT_EQ(list.ReadServers(), (std::vector<CString>{L"a", L"b"}));

    os::WritePrivateProfileString(L"log_company", L"servname", L"公司", file);
    os::WritePrivateProfileString(L"log_company", L"address", L"10.0.0.1:8080/kvx", file);
    const struct {
        std::vector<CString> saved;
        std::vector<CString> keys1to5;
    } cases[] = {
        // Three: written as they are, the display name never.
        {{L"x", L"y", L"z"}, {L"x", L"y", L"z", L"b", L""}},
        // Five without the display name: it takes key 4, the fifth is not written.
        {{L"p", L"q", L"r", L"s", L"t"}, {L"p", L"q", L"r", L"公司", L""}},
        // The display name among the first four keeps the fourth entry.
        {{L"公司", L"q", L"r", L"s", L"t"}, {L"公司", L"q", L"r", L"s", L""}},
    };
    for (const auto& c : cases) {
        list.SaveServers(c.saved);
        for (int i = 0; i < 5; ++i) {
            CString key;
            key.Format(L"address%d", i + 1);
            EXPECT_EQ(os::GetPrivateProfileString(L"log_serv", key, L"", file), c.keys1to5[i]) << i + 1;
        }
    }
    // The display name first stands for the default server's address.
    EXPECT_EQ(list.GetCurrentServer(), CString(L"10.0.0.1:8080/kvx"));
}

// Every picture the settings name by default is in the skin the build ships, and reads (the frame's and
// the download dialog's background is the one JPEG).
TEST(ShellSkin, EveryDefaultPictureIsShippedAndReads)
{
    const CString skin(os::text::FromUtf8(
        (std::filesystem::path(KVX_BIN_DIR).parent_path().parent_path() / "shell" / "skin").string() + "/"));
    const CShellSettings settings(skin + L"none.ini");
    const struct {
        CString name;
        int width, height;
    } pictures[] = {
        {settings.BackgroundPic(), 484, 150}, {settings.LoginBackgroundPic(), 420, 316},
        {settings.LoginButtonPic(), 243, 36}, {settings.SetButtonPic(), 24, 36},
        {settings.ProductPic(), 168, 64},     {settings.CheckBoxPic(), 60, 15},
        {settings.CloseButtonPic(), 20, 20},  {settings.WrongPic(), 16, 16},
    };
    for (const auto& picture : pictures) {
        const uikit::Picture read = uikit::Picture::Load(skin + picture.name);
        EXPECT_EQ(read.width, picture.width) << os::text::ToUtf8(picture.name);
        EXPECT_EQ(read.height, picture.height) << os::text::ToUtf8(picture.name);
    }
}

TEST_F(ShellPathsTest, SettingsDefaultsAndNumbers)
{
    ASSERT_TRUE(temp.Ok());
    const CString file = Root() + L"shellcfg.ini";
    const CShellSettings settings(file);
    EXPECT_EQ(settings.ClientName(), CString(L"KVXClient.exe"));
    EXPECT_EQ(settings.ClientType(), CString(L"qx"));
    EXPECT_EQ(settings.ProductId(), 0);
    EXPECT_EQ(settings.TipColor(), 12904582u);
    EXPECT_EQ(settings.GetClientCaption(), CString(L"版本获取"));
    EXPECT_EQ(settings.LoginBackgroundPic(), CString(L"body-FQ.png"));
    EXPECT_EQ(settings.BackgroundPic(), CString(L"body-QX.jpg"));
    EXPECT_TRUE(settings.AddressEditable());

    os::WritePrivateProfileString(L"shell", L"tipcolor", L"red", file);
    os::WritePrivateProfileString(L"shell", L"productid", L"12x", file);
    os::WritePrivateProfileString(L"shell", L"addreditflag", L"FALSE", file);
    EXPECT_EQ(settings.TipColor(), 0u);
    EXPECT_EQ(settings.ProductId(), 12);
    EXPECT_FALSE(settings.AddressEditable());

    // Numbers beyond 32 bits stop at the nearest 32-bit bound, as a 32-bit atoi gives them;
    // a negative colour is its 32-bit pattern.
    const struct {
        const wchar_t* text;
        int productId;
        uint32_t tipColor;
    } numbers[] = {
        {L"99999999999", INT_MAX, 0x7FFFFFFFu},
        {L"-99999999999", INT_MIN, 0x80000000u},
        {L"4294967296", INT_MAX, 0x7FFFFFFFu},
        {L" -1", -1, 0xFFFFFFFFu},
    };
    for (const auto& n : numbers) {
        os::WritePrivateProfileString(L"shell", L"productid", n.text, file);
        os::WritePrivateProfileString(L"shell", L"tipcolor", n.text, file);
        EXPECT_EQ(settings.ProductId(), n.productId) << os::text::ToUtf8(n.text);
        EXPECT_EQ(settings.TipColor(), n.tipColor) << os::text::ToUtf8(n.text);
    }
}

TEST_F(ShellPathsTest, DirTreesNeverFollowLinks)
{
    ASSERT_TRUE(temp.Ok());
    namespace fs = std::filesystem;
    const std::string root = temp.Path();
    ASSERT_TRUE(CreateDirTree(Root() + L"src\\a\\b"));
    std::ofstream(root + "src/a/b/f.txt") << "data";
    std::ofstream(root + "src/top.txt") << "top";
    fs::create_directories(root + "outside");
    std::ofstream(root + "outside/keep.txt") << "keep";
    fs::create_directory_symlink(root + "outside", root + "src/link");

    ASSERT_TRUE(CopyDirTree(Root() + L"src", Root() + L"dst/deep"));
    EXPECT_TRUE(fs::exists(root + "dst/deep/a/b/f.txt"));
    EXPECT_TRUE(fs::exists(root + "dst/deep/top.txt"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(root + "dst/deep/link")));

    // Emptying keeps the folders and leaves what a link points at.
    fs::permissions(root + "src/top.txt", fs::perms::owner_read);
    EXPECT_TRUE(DeleteDirTree(Root() + L"src", false));
    EXPECT_TRUE(fs::is_directory(root + "src/a/b"));
    EXPECT_FALSE(fs::exists(root + "src/a/b/f.txt"));
    EXPECT_FALSE(fs::exists(root + "src/top.txt"));
    EXPECT_TRUE(fs::exists(root + "outside/keep.txt"));

    EXPECT_TRUE(DeleteDirTree(Root() + L"dst/", true));
    EXPECT_FALSE(fs::exists(root + "dst"));
    EXPECT_FALSE(DeleteDirTree(L"", true));
}

/*
 * Runs Ferry::LoadTransferLibraries on throwaway folder trees and reads back where the task list
 * lies, whether it was loaded and which libraries came with it. The folders, ini file and template
 * have to be in place before the load call, and each loaded result goes back through
 * FreeTransferLibraries while its CProjXMng is still alive. The last test loads nothing into a
 * manager: it reads the settings, columns and template straight from KVX_BIN_DIR.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FerryFakes.h"
#include "FerryTestFiles.h"
#include "Startup.h"
#include "TestKit/TempFolder.h"
#include "UiParts/ColumnSettings.h"
#include "XmlKit/XMLTreeCreator.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace {

// Puts the slash in itself, so relative paths come without a leading one: "config/setting.ini"
// becomes KVX_BIN_DIR + "/config/setting.ini".
CString BinFile(const char* relative) { return os::text::FromUtf8(std::string(KVX_BIN_DIR) + "/" + relative); }

}  // namespace

// Where the task list lives by the client type (compared exactly), and its template copied on the
// first start, never over a file that is there.
TEST(FerryStartup, TheTaskListByTheClientTypeAndFromItsTemplate)
{
    // No type and "QX" lead to the data folder with a local store, "FQ" to the exe folder without
    // one. The lower-case "qx" lands with "FQ", which a comparison ignoring case would break.
    const struct {
        const wchar_t* type;  // null: no ClientType.ini
        bool inDataFolder;
        bool localStore;
    } cases[] = {{nullptr, true, true}, {L"QX", true, true}, {L"FQ", false, false}, {L"qx", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type ? os::text::ToUtf8(c.type) : "none");
        // The first two cases both expect their list in data/. With a shared root the second would
        // find the first one's copy, and the copying would go untested.
        TestKit::TempFolder temp("kvx-ferry-start");
        const CString root = os::text::FromUtf8(temp.Path());
        for (const wchar_t* sub : {L"config", L"data", L"exe", L"template"})
            ASSERT_TRUE(os::CreateDirectory(root + sub));
        const Ferry::StartupPlaces places{root + L"config/", root + L"data/", root + L"exe/", root + L"template/"};
        // Without a type no file is written, and the client type is still expected to come out as
        // "QX".
        if (c.type) os::WritePrivateProfileString(L"CLIENT", L"TYPE", c.type, places.configDir + L"ClientType.ini");
        ASSERT_TRUE(os::CopyFile(BinFile("common/template/TavrelProjXTmpl.xml"),
                                 places.templateDir + L"TavrelProjXTmpl.xml", true));
        Ferry::CProjXMng tasks;
        Ferry::TransferLibraries libraries = Ferry::LoadTransferLibraries(tasks, places);
        const CString expected = (c.inDataFolder ? places.dataDir : places.exeDir) + L"TavrelProjX.xml";
        EXPECT_EQ(libraries.taskListPath, expected);
        EXPECT_TRUE(libraries.taskListLoaded);
        // Equal bytes show a plain copy of the template, not a list written anew from the loaded
        // tree.
        EXPECT_EQ(Bytes(expected), Bytes(places.templateDir + L"TavrelProjXTmpl.xml"));
        EXPECT_NE(libraries.uploader, nullptr);
        EXPECT_NE(libraries.downloader, nullptr);
        EXPECT_EQ(libraries.localStore != nullptr, c.localStore);
        EXPECT_EQ(libraries.clientType, c.type ? c.type : L"QX");
        Ferry::FreeTransferLibraries(libraries);
    }
}

// A task list that is there is loaded as it is; without it and its template there is none, and
// nothing is ever written.
TEST(FerryStartup, AnExistingTaskListAndAMissingTemplate)
{
    TestKit::TempFolder temp("kvx-ferry-start");
    const CString root = os::text::FromUtf8(temp.Path());
    for (const wchar_t* sub : {L"config", L"data", L"exe", L"template"}) ASSERT_TRUE(os::CreateDirectory(root + sub));
    const Ferry::StartupPlaces places{root + L"config/", root + L"data/", root + L"exe/", root + L"template/"};
    {
        // With neither list nor template the path is still worked out, but the manager gets none,
        // so SaveUploads refuses instead of creating a file.
        Ferry::CProjXMng tasks;
        Ferry::TransferLibraries libraries = Ferry::LoadTransferLibraries(tasks, places);
        EXPECT_FALSE(libraries.taskListLoaded);
        EXPECT_FALSE(os::PathExists(libraries.taskListPath));
        EXPECT_TRUE(tasks.GetPath().IsEmpty());
        EXPECT_FALSE(tasks.SaveUploads());
        Ferry::FreeTransferLibraries(libraries);
    }
    // The list has a Download node and the template has none, so a template copied over the list
    // would show in the bytes.
    const std::string kept = "<TavrelProjX><Download/></TavrelProjX>";
    ASSERT_TRUE(os::WriteFile(places.dataDir + L"TavrelProjX.xml", kept));
    ASSERT_TRUE(os::WriteFile(places.templateDir + L"TavrelProjXTmpl.xml", "<TavrelProjX/>"));
    Ferry::CProjXMng tasks;
    Ferry::TransferLibraries libraries = Ferry::LoadTransferLibraries(tasks, places);
    EXPECT_TRUE(libraries.taskListLoaded);
    EXPECT_EQ(Bytes(places.dataDir + L"TavrelProjX.xml"), kept);
    Ferry::FreeTransferLibraries(libraries);
}

// What the installation ships: the QX client's title, the transfer settings, the grid's columns
// and the empty task list.
TEST(FerryStartup, ShippedSettings)
{
    const CString titles = BinFile("config/ClientWndTitle.ini");
    EXPECT_EQ(os::GetPrivateProfileString(L"client", L"qx", L"", titles), L"Tavrel Polvane");
    const CString settings = BinFile("config/setting.ini");
    // The default 0 differs from the expected values, so a missing key fails here instead of
    // passing unnoticed.
    EXPECT_EQ(os::GetPrivateProfileInt(L"download", L"maxdownnum", 0, settings), 4);
    EXPECT_EQ(os::GetPrivateProfileInt(L"upload", L"maxupnum", 0, settings), 4);
    EXPECT_EQ(os::GetPrivateProfileInt(L"upload", L"reconnsecs", 0, settings), 5);
    EXPECT_EQ(os::GetPrivateProfileString(L"upload", L"blocksize", L"", settings), L"50k");

    GUI::CColumnSettings columns(L"ProjX");
    columns.SetFilePath(BinFile("config/ClientUI.xml"));
    ASSERT_EQ(columns.Load(), 1);
    std::vector<CString> visible;
    for (int i = 0; i < columns.GetVisibleCount(); ++i) visible.push_back(columns.GetVisibleAt(i)->GetCode());
    // The comparison includes the order, so moving a column in the shipped file fails as well.
    EXPECT_EQ(visible,
              (std::vector<CString>{L"INDEX", L"STATUS", L"PROJNAME", L"PROJTYPE", L"PROGRESS", L"SPEED", L"SIZE"}));
    ASSERT_EQ(columns.GetHiddenCount(), 1);
    EXPECT_EQ(columns.GetHiddenAt(0)->GetCode(), L"MD5");

    std::unique_ptr<XmlKit::IXMLTree> tree;
    ASSERT_TRUE(XmlKit::CXMLTreeCreator::Allocate(tree));
    ASSERT_TRUE(tree->LoadFile(BinFile("common/template/TavrelProjXTmpl.xml")));
    ASSERT_TRUE(tree->EnterNode(L"/TavrelProjX"));
    // Starts at -1 so that a count left unset cannot pass for an empty list.
    int children = -1;
    ASSERT_TRUE(tree->GetChildNodeCount(children));
    EXPECT_EQ(children, 0);
}

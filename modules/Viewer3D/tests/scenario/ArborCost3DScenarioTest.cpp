// The cost tree's 3-D picture against PlatformServer on loopback, signed in as admin with the real
// display installed: a cost unit project with a model shows the button; without its file, the
// button offers the download and hands it to the stand-in transfer manager; with its package
// fetched by the engine from the file half's address, unpacked and recorded as the transfer
// manager's completion records it, the button opens the 3-D show window on the model.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ArborTestKit/ProjTreeShow.h"
#include "Archiver/FaceZip.h"
#include "DisplayBridge/DisplayBridge.h"
#include "FerryLink/FerryLink.h"
#include "FerryStubKit/StubRecord.h"
#include "LocalStore/LocalStore.h"
#include "SignInFixture.h"
#include "SvcFiles/FileServGrp.h"
#include "SwarmTestKit/EngineFetch.h"
#include "TestKit/InstallTree.h"
#include "TestKit/PrivateRuntime.h"
#include "TransferRecords/TransferRecords.h"
#include "Viewer3D/Display3D.h"
#include "Viewer3D/Frame3D.h"
#include "Viewer3D/Show3D.h"
#include "ViewerGuiKit.h"
#include "uikit/Frame.h"
#include "uikit/Prompter.h"

using namespace uikit;
namespace fs = std::filesystem;

namespace {

// The test program's own runtime folder (its transfer manager meets no other program's) and
// configuration folder (its record files start empty).
const TestKit::PrivateRuntimeFolder privateRuntime("kvx-arbor3d-rt");
const TestKit::TempFolder configFolder("kvx-arbor3d-config");
const bool configSet = ::setenv("KVX_CONFIG_DIR", (configFolder.Path() + "config").c_str(), 1) == 0;
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new viewer_gui::UiEnvironment);

constexpr int kCostUnit = 18;

class ArborCost3DScenario : public SignInFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(configSet);
        SignInFixture::SetUp();
        ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
        ASSERT_EQ(Oper()->LoadInitialData(), 1);
        GetProjTreeDataObj()->ClearTrees();
        displaybridge::SetDisplayBridge(TavrelKVX3D::Get3DDisplay());
        frame.SetView(&pane);
        panel.Create(&pane);
        ASSERT_TRUE(frame.CreateFrame(Size{420, 520}));
        viewer_gui::Settle();
        panel.Resize();
        panel.GetTab()->SetActiveTab(1);
        for (int i = 0; i < 6; ++i) panel.CostTree().ExpandOneLevel(true);
    }
    void TearDown() override
    {
        TavrelKVX3D::C3DShowFactory::Get3DShowPtr()->Close();
        frame.Close();
        viewer_gui::Settle();
        displaybridge::SetDisplayBridge(nullptr);
        SignInFixture::TearDown();
    }

    // The first cost unit project of the tree that has a model, selected as a click selects it.
    HTREEITEM SelectUnitWithModel()
    {
        CQXZJTree& tree = panel.CostTree();
        std::vector<HTREEITEM> items;
        for (HTREEITEM top = tree.Tree().GetRootItem(); top; top = tree.Tree().GetNextSiblingItem(top))
            Walk(top, items);
        for (HTREEITEM item : items) {
            const TavrelQX_Tree::NodeInfo* node = tree.GetNode(item);
            if (node && node->nType == kCostUnit && displaybridge::GetDisplayBridge()->HasModel(node->strId)) {
                tree.Tree().SelectItem(item);
                panel.OnItemResponse(2);
                return item;
            }
        }
        return nullptr;
    }
    void Walk(HTREEITEM item, std::vector<HTREEITEM>& out)
    {
        out.push_back(item);
        for (HTREEITEM child = panel.CostTree().Tree().GetChildItem(item); child;
             child = panel.CostTree().Tree().GetNextSiblingItem(child))
            Walk(child, out);
    }
    // The user's click on the picture button.
    void ClickPicture()
    {
        CHoopsPicDlg& picture = *panel.CostTree().GetPicture();
        ASSERT_TRUE(
            SimulateClick(picture, Point{picture.GetWindowRect().Width() / 2, picture.GetWindowRect().Height() / 2}));
        viewer_gui::Settle();
    }

    // What the transfer manager does with a finished "造价三维" download: the package unpacked
    // beside itself into "<package>_info", then the completion sent to the client's windows.
    static CString UnpackAndComplete(const std::string& package, const CString& key, const CString& name)
    {
        const CString file = GetWaypoints()->Get3DInfoDir() + name + L"_" + key + L".qvzj";
        const CString folder = file + L"_info";
        if (!os::WriteFile(file, package) || PACKER_NS::CFaceZip::UnZip(file, folder) != 1) return CString();
        os::DeleteFile(file);
        StDLOverParam done;
        done.ProjKey = key;
        done.ProjName = name;
        done.FilePath = folder;
        done.ProjType = L"三维文件";
        done.DLType = L"造价三维";
        std::string text;
        const os::COPYDATASTRUCT data = ArchiveRecordMessage(FERRY_MSG_OPEN_READY, done, text);
        GetFerryMsg()->OnFerryMessage(&data);
        return folder;
    }

    Frame frame{L"工程树"};
    View pane;
    CProjTreeShow panel;
};

}  // namespace

TEST_F(ArborCost3DScenario, ThePictureDownloadsTheModelAndThenShowsIt)
{
    HTREEITEM unit = SelectUnitWithModel();
    ASSERT_NE(unit, nullptr) << "no cost unit project of the demo data has a model";
    CQXZJTree& tree = panel.CostTree();
    ASSERT_TRUE(tree.IsPictureShown());
    const CString key = tree.GetPicture()->GetFileKey(), name = tree.GetPicture()->GetDisplayName();
    EXPECT_EQ(key, tree.GetNode(unit)->strId);

    // Without the local file: the download is offered and, on Yes, handed to the transfer manager
    // (the stand-in, already running, found on the bus).
    TestKit::InstallTree install("kvx-arbor3d");
    ASSERT_TRUE(install.Ok());
    FerryStubKit::StubRecord stub(install.Root() + "ferry-record");
    ASSERT_TRUE(FerryStubKit::StubRecord::InstallAsFerry(install.ExeDir()));
    stub.Apply();
    ASSERT_TRUE(FerryLink::CFerryLink(os::text::FromUtf8(install.ExeDir())).FindFerryWindow().has_value());
    {
        ScriptedPrompter prompter;
        prompter.ExpectBox(L"三维文件未下载，是否下载？", IDYES);
        ClickPicture();
        EXPECT_TRUE(prompter.AllAnswered());
    }
    ASSERT_EQ(stub.Received(), std::vector<std::string>{"1-7000.bin"});
    StDLInParam task;
    ASSERT_TRUE(TextArchive::LoadFromText(stub.Payload("1-7000.bin"), task));
    EXPECT_EQ(task.ProjKey, key);
    EXPECT_EQ(task.ProjName, name);
    EXPECT_EQ(task.DLType, L"造价三维");
    EXPECT_FALSE(TavrelKVX3D::C3DShowFactory::Get3DShowPtr()->IsOpen());

    // The package fetched by the engine from the addresses the file half answers for the unit.
    File_Serv::IGetZJProj3DServ* serv = GetFileServGrp()->GetZJProj3DServ(L"arbor3d");
    serv->GetInput()->SetUnitProjKey(key);
    // With the session the client handed over with the task.
    EXPECT_FALSE(task.SessionCookie.IsEmpty());
    serv->GetInput()->SetSessionCookie(task.SessionCookie);
    ASSERT_EQ(serv->Run(os::text::FromUtf8(s_server->BaseUrl())), 1);
    CString block, peer;
    std::vector<CString> urls;
    serv->GetOutput()->GetDLInfo(block, peer, urls);
    const std::string package = SwarmTestKit::EngineFetch(block, urls, "arbor3d");
    ASSERT_EQ(package.rfind("PK", 0), 0u) << package.substr(0, 40);
    const CString folder = UnpackAndComplete(package, key, name);
    ASSERT_FALSE(folder.IsEmpty());
    std::string records;
    ASSERT_TRUE(os::ReadFile(GetWaypoints()->GetUserDataDir() + L"Proj3DInfo.xml", records));
    EXPECT_NE(records.find(os::text::ToUtf8(key)), std::string::npos) << records;

    // Now the click shows the model.
    ClickPicture();
    ASSERT_TRUE(TavrelKVX3D::C3DShowFactory::Get3DShowPtr()->IsOpen());
    TavrelKVX3D::C3DFrame* shown = TavrelKVX3D::GetShownFrame();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->GetModelFiles().size(), 1u);
    EXPECT_EQ(fs::path(os::text::ToUtf8(shown->GetModelFiles()[0].second)).parent_path().parent_path(),
              fs::path(os::text::ToUtf8(folder)));
    TavrelKVX3D::C3DView& view = shown->GetView();
    view.FireTimer(TavrelKVX3D::kLoadTimer);  // the second's wait, without waiting
    EXPECT_FALSE(view.GetEntityMap().empty());
    shown->GetToolBar().Click(1);  // the tree button
    view.OnZoomToExtents();
    viewer_gui::Settle();
    const std::string image = configFolder.Path() + "view.png";
    ASSERT_TRUE(view.SaveImage(os::text::FromUtf8(image)));
    EXPECT_GT(viewer_gui::Image(image).DrawnShare(), 0.1) << "the model is drawn";
    EXPECT_TRUE(shown->SaveScreenshot(os::text::FromUtf8(viewer_gui::Shot("ArborCost3D.png"))));
}

// The report manager without a server: nothing before the first node, the templates by node type,
// a failed node keeping the report shown, and the export folder it proposes and remembers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DispatchReportDlg.h"
#include "DispatchReportMng.h"
#include "ReportView/ReportViewer.h"
#include "TestKit/TempFolder.h"
#include "Waypoints/Waypoints.h"
#include "os/ConfigFolder.h"
#include "os/Module.h"
#include "os/Profile.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

using namespace WorkOrders;

namespace {

// A configuration folder of this program's own: the export folder is remembered there.
const TestKit::TempFolder configFolder("kvx-dispatch-config");
const bool configSet = ::setenv("KVX_CONFIG_DIR", (configFolder.Path() + "config").c_str(), 1) == 0;

// A bill manager answering from memory; a node named "broken" has no report texts.
class MemoryMng : public KVXWorkOrders::IWorkOrdersMng {
public:
    CString GetProjNodeId() override { return L"1"; }
    int AddTeam(StDispNodeInfo&) override { return 0; }
    StDispNodeInfo* AddBill(const CString&, const std::vector<StDimFilter>&, const CString&,
                            const std::vector<CString>&) override
    {
        return nullptr;
    }
    bool SetNodeReportInfo(const StDispNodeInfo&, const CString[2]) override { return false; }
    bool GetNodeReportInfo(const StDispNodeInfo& node, CString texts[2]) override
    {
        texts[0] = node.name + L"表头";
        texts[1] = L"说明";
        return node.name != L"broken";
    }
    bool GetNodeItems(const StDispNodeInfo&, std::vector<StDispQDItem>& items) override
    {
        StDispQDItem row;
        row.code = L"010502001001";
        row.name = L"矩形柱";
        row.planQty = row.adjustQty = 40;
        items.push_back(row);
        return true;
    }
    int DeleteNode(const StDispNodeInfo&) override { return 0; }
    KVXWorkOrders::IDispatchCondition* GetCondition() override { return nullptr; }
    bool AdjustBill(const StDispNodeInfo&, const std::vector<StDispQDItem>&) override { return false; }
    bool GetDispatchedQDInfo(const StDispQDItem&, std::vector<StDispQDShare>&) override { return false; }
    int SendLiveMsg() override { return 1; }
    bool LockDispatch(CString&, CString&) override { return true; }
    bool UnlockDispatch() override { return true; }
};

StDispNodeInfo Node(const CString& id, const CString& name, int type)
{
    StDispNodeInfo n;
    n.id = id;
    n.name = name;
    n.type = type;
    return n;
}

}  // namespace

TEST(DispatchReportMng, NodesPreviewAndExportFolder)
{
    const CString setting = CString(os::UserConfigFolder()) + L"/setting.ini";
    // The settings file holds other programs' sections too: only the key is cleared.
    os::WritePrivateProfileString(L"export", L"dir", L"", setting);
    MemoryMng mng;
    reportview::ReportViewer viewer(CDispatchReportDlg::IDC_VIEWER);
    CDispatchReportMng reports;
    reports.SetManager(&mng);
    reports.Init(&viewer);
    {
        // Before the first node: preview and export do nothing at all.
        uikit::ScriptedPrompter script;
        reports.PrintPreview();
        reports.Export(ID_EXPORT_PDF);
        EXPECT_TRUE(script.Shown().empty());
    }
    EXPECT_EQ(CDispatchReportMng::MakeExportFileName(L".xlsx"),
              CString(os::UserHomeFolder()) + L"/DispatchExport.xlsx");

    reports.ShowNode(Node(L"21", L"派工单001", 2));
    ASSERT_TRUE(reports.HasReport());
    EXPECT_EQ(viewer.GetPageCount(), 1);
    EXPECT_TRUE(reports.GetReport().ColumnByName(L"Column1").GetVisible() != 0);
    {
        uikit::ScriptedPrompter script;
        script.ExpectBox(L"报表信息获取失败！", uikit::IDOK);
        reports.ShowNode(Node(L"11", L"broken", 1));
        EXPECT_TRUE(script.AllAnswered());
    }
    EXPECT_EQ(reports.CurrentNode().name, CString(L"派工单001"));
    StDispQDItem key;
    ASSERT_TRUE(reports.ReadRecordKey(0, key));
    EXPECT_EQ(key.code, CString(L"010502001001"));
    EXPECT_FALSE(reports.ReadRecordKey(1, key));

    // A confirmed export elsewhere is remembered for every format; a refused overwrite is not.
    TestKit::TempFolder folder("kvx-dispatch-export");
    const CString dir = os::text::FromUtf8(folder.Path());
    {
        uikit::ScriptedPrompter script;
        script.ExpectSaveFile(dir + L"a.xlsx", [](const CString& proposed) {
            EXPECT_EQ(proposed, CString(os::UserHomeFolder()) + L"/DispatchExport.xlsx");
        });
        reports.Export(ID_EXPORT_EXCEL);
        EXPECT_TRUE(script.AllAnswered());
    }
    EXPECT_TRUE(std::filesystem::exists(folder.Path() + "a.xlsx"));
    {
        // The menu closed without a pick: no save dialog, nothing written.
        uikit::ScriptedPrompter script;
        reports.Export(0);
        EXPECT_TRUE(script.Failures().empty());
        EXPECT_TRUE(script.Shown().empty());
    }
    EXPECT_EQ(CDispatchReportMng::MakeExportFileName(L".rtf"), dir + L"DispatchExport.rtf");
    const std::filesystem::path other = std::filesystem::path(folder.Path()) / "other";
    std::filesystem::create_directories(other);
    const CString existing = os::text::FromUtf8(other.string() + "/b.pdf");
    std::ofstream(other / "b.pdf") << "old";
    {
        uikit::ScriptedPrompter script;
        script.ExpectSaveFile(existing);
        script.ExpectBox(L"文件已存在,是否覆盖？", uikit::IDCANCEL);
        reports.Export(ID_EXPORT_PDF);
        EXPECT_TRUE(script.AllAnswered());
    }
    EXPECT_EQ(CDispatchReportMng::MakeExportFileName(L".pdf"), dir + L"DispatchExport.pdf");
    EXPECT_EQ(std::filesystem::file_size(other / "b.pdf"), 3u);
    reports.Close();
    os::WritePrivateProfileString(L"export", L"dir", L"", setting);
}

// The desk over the real data layer and add-ins, signed in against PlatformServer with the demo data.
#include <algorithm>
#include <regex>

#include "DeskDialogs.h"
#include "DeskEnv.h"
#include "HisProjectDlg.h"
#include "ProjMngDlg.h"
#include "SignInFixture.h"
#include "uikit/Prompter.h"

using namespace uikit;

namespace {

// Signs in through the base fixture and runs the desk on the process's own data objects. Each test
// signs in first and calls UseProcessObjects before it creates a dialog.
class DeskServerScenario : public RelayedSignInFixture {
protected:
    void TearDown() override
    {
        // Cleared before the base class tears down, so the desk's environment is gone while the
        // signed-in session's objects are being taken apart.
        SetDeskEnv(DeskEnv{});
        RelayedSignInFixture::TearDown();
    }
    // The process's own objects, without a local store (nothing is downloaded here).
    static void UseProcessObjects()
    {
        DeskEnv env = MakeProcessDeskEnv();
        env.localStore = nullptr;
        SetDeskEnv(env);
    }
    static int ProjectsOf(CAppCProjGridCtrl& grid) { return grid.GetRowCount(); }
};

}  // namespace

TEST_F(DeskServerScenario, AdminsDeskFillsBothTreesAndGridsAndASeriesHistory)
{
    SignInAs(L"admin", L"admin123");
    UseProcessObjects();
    CProjMngDlg dlg({});
    dlg.BeginRun();
    ASSERT_NE(dlg.QuantityTree().GetRootItem(), nullptr);
    ASSERT_NE(dlg.CostTree().GetRootItem(), nullptr);
    // Each tree's root shows the cached projects of the departments found below it (not below a
    // department: the demo's sub-departments stay out).
    std::vector<ProjectRecord*> cost, other;
    GetProjFileDataObj()->GetCostProjects(cost);
    GetProjFileDataObj()->GetNonCostProjects(other);
    // Counts the cached projects whose department the tree itself reports below its root. The grid
    // is thus compared with live data instead of a fixed number, and the test survives changes to
    // the demo projects.
    auto expected = [](CDeptTree& tree, const std::vector<ProjectRecord*>& list) {
        std::vector<int> ids;
        tree.CollectDeptIds(ids, tree.GetRootItem());
        return static_cast<int>(std::count_if(list.begin(), list.end(), [&](const ProjectRecord* p) {
            return std::find(ids.begin(), ids.end(), p->DeptId) != ids.end();
        }));
    };
    dlg.Tab().SelectTab(0);
    dlg.QuantityTree().SelectItem(dlg.QuantityTree().GetRootItem());
    // Guards the comparison that follows, which would also hold with nothing loaded and 0 on both
    // sides.
    EXPECT_GT(ProjectsOf(dlg.QuantityGrid()), 0);
    EXPECT_EQ(ProjectsOf(dlg.QuantityGrid()), expected(dlg.QuantityTree(), other));
    // No item is selected on the cost tree here: changing the tab has to be enough to fill the
    // grid for the whole tree.
    dlg.Tab().SelectTab(1);
    EXPECT_GT(ProjectsOf(dlg.CostGrid()), 0);
    EXPECT_EQ(ProjectsOf(dlg.CostGrid()), expected(dlg.CostTree(), cost));

    // The series with the most versions lists them all in the history, numbered from 1.
    const std::string top =
        One("SELECT serial_id, COUNT(*) FROM project WHERE removed = 0 GROUP BY serial_id "
            "ORDER BY COUNT(*) DESC, serial_id LIMIT 1");
    // The row arrives as text with "|" between the columns. For "12|3", atoi stops at the bar and
    // gives series 12, and the part after the bar gives 3 versions.
    const int series = std::atoi(top.c_str());
    const int versions = std::atoi(top.substr(top.find('|') + 1).c_str());
    ASSERT_GE(versions, 2) << top;
    CHisProjectDlg history;
    // Both fields are set before BeginRun, since they tell the dialog which series to load.
    history.m_cost = false;
    history.m_proxyId = series;
    history.BeginRun();
    ASSERT_EQ(history.Grid().GetRowCount(), versions);
    // With 3 versions, row 2 has to be labelled "3", so the numbers rise with the rows.
    EXPECT_EQ(history.Grid().GetRow(versions - 1)->GetItem(0)->GetLabel(), CString(std::to_wstring(versions)));
    EXPECT_EQ(history.Grid().GetRow(0)->GetItem(9)->GetLabel(), CString(L"未处理"));
    dlg.Tab().SelectTab(0);
}

TEST_F(DeskServerScenario, ManagerSavesAuthorisedUsersAndEstimatorIsRefused)
{
    SignInAs(L"manager", L"manager123");
    UseProcessObjects();
    std::vector<ProjectRecord*> projects;
    GetProjFileDataObj()->GetNonCostProjects(projects);
    ASSERT_FALSE(projects.empty());
    // Works on a copy of the record, so the rest of the test does not depend on the cached list
    // staying as it is.
    ProjectRecord project = *projects.front();
    {
        CDlgProjAuth dlg;
        ASSERT_EQ(dlg.SetProject(project), 1);
        dlg.BeginRun();
        ASSERT_GT(dlg.Grid().GetRowCount(), 0);
        dlg.SelectAll();
        // No box is announced to the prompter, so the save has to go through silently for Failures
        // to stay empty.
        ScriptedPrompter prompter;
        dlg.OnCommand(IDOK);
        EXPECT_EQ(dlg.GetEndCode(), IDOK);
        EXPECT_TRUE(prompter.Failures().empty());
        EXPECT_EQ(Count("setVProjAuthUsr"), 1);
        // The uploaders come last in what was sent.
        const std::string sent = LastRequestWith("setVProjAuthUsr");
        std::vector<int> ids;
        const std::regex id("<userIdList>([0-9]+)</userIdList>");
        // Takes the number inside each userIdList element of the request, in the order sent. These
        // ids only show that users were sent at all; the order is checked on the dialog's own list
        // below.
        for (auto it = std::sregex_iterator(sent.begin(), sent.end(), id); it != std::sregex_iterator(); ++it)
            ids.push_back(std::stoi((*it)[1]));
        ASSERT_FALSE(ids.empty()) << sent;
        const auto& saved = dlg.AuthorisedUsers();
        ASSERT_FALSE(saved.empty());
        std::vector<NORQ_WSNS::IdNameItem> uploaders;
        ASSERT_TRUE(GetProjAuthMng()->GetVProjUploader(project.ProxyId, uploaders));
        // Compares the tail of the saved list with the uploaders, position by position: with 5
        // saved and 2 uploaders, entries 3 and 4 must be uploaders 0 and 1.
        for (size_t i = 0; i < uploaders.size(); ++i)
            EXPECT_EQ(saved[saved.size() - uploaders.size() + i].UserId, uploaders[i].nId);
    }
}

TEST_F(DeskServerScenario, EstimatorsSaveIsRefusedByTheServer)
{
    SignInAs(L"estimator", L"estimator123");
    UseProcessObjects();
    std::vector<ProjectRecord*> projects;
    GetProjFileDataObj()->GetNonCostProjects(projects);
    ASSERT_FALSE(projects.empty());
    CDlgProjAuth dlg;
    ASSERT_EQ(dlg.SetProject(*projects.front()), 1);
    dlg.BeginRun();
    ScriptedPrompter prompter;
    // Announced before the command because the box comes up while OnCommand is still running.
    prompter.ExpectBox(L"保存授权用户失败!", IDOK);
    dlg.OnCommand(IDOK);
    // A refused save leaves the dialog open, whereas the manager's successful one ends it with
    // IDOK.
    EXPECT_FALSE(dlg.IsEnded());
    EXPECT_TRUE(prompter.Failures().empty());
}

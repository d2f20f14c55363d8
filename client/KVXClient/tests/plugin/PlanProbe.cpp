// A module add-in for the client's process tests, beside the real plan module: loaded with the add-ins,
// it puts a director beside the screen prompter, so that the plan module's "进度计划" runs on screen as
// a user works it: the manager's demo plan opened by a double click and viewed, "编辑", "导进度计划" with
// the schedule file (its start and finish columns bound in the binding dialog, the matching confirmed),
// an end typed into the grid, "保存", "退出", and the manager closed. It registers no command of its own.
//
// KVX_PLAN_PROBE_DIR names the folder of its record ("probe.txt": "viewed <rows>", "editing <0|1>",
// "imported <rows>", "typed <end>", "box <text>", "frame <result>", then "done");
// KVX_PLAN_PROBE_SHOTS the folder of the screenshots; KVX_PLAN_PROBE_FILE the file to import.
#include <cstdlib>
#include <memory>
#include <string>

#include "AddinHost/AddinHost.h"
#include "AddinHost/KVXModule.h"
#include "ProbeKit.h"
#include "TestKit/DirectingPrompter.h"
#include "uikit/Bars.h"
#include "uikit/Frame.h"
#include "uikit/Gantt.h"

namespace {

// The host admits a module only with a right to it: builder's 施工 (01004001) is module 4, which no
// shipped add-in takes.
constexpr int kProbeModuleId = 4;
constexpr const wchar_t* kDemoPlan = L"1号楼主体结构进度计划";
// The manager's plan list and its name column; the plan view's name and planned end columns.
constexpr int kPlanList = 8011;
constexpr int kPlanListName = 1;
constexpr int kTaskName = 2;
constexpr int kPlanEnd = 5;
// The frame's commands the user presses.
constexpr int kCmdEdit = 19037, kCmdSave = 19025, kCmdImport = 19020, kCmdQuit = 19032;
// The schedule file's binding dialog and the manual matching.
constexpr int kBindSchedule = 17004, kHandleMatch = 17001, kManager = 19000;

void Record(const std::string& line)
{
    probekit::Record("KVX_PLAN_PROBE_DIR", line);
}

CString Shot(const char* name)
{
    return CString(os::text::FromUtf8(probekit::Folder("KVX_PLAN_PROBE_SHOTS") + name));
}

template <class T>
T* FindDescendant(uikit::Window& window)
{
    for (uikit::Window* child : window.GetChildren()) {
        if (auto* found = dynamic_cast<T*>(child)) return found;
        if (T* deeper = FindDescendant<T>(*child)) return deeper;
    }
    return nullptr;
}

int RowNamed(uikit::GridCtrl& grid, int column, const CString& name)
{
    for (int row = 0; row < grid.GetRowCount(); ++row)
        if (uikit::GridItem* item = grid.GetRow(row)->GetItem(column); item && item->GetLabel() == name) return row;
    return -1;
}

// Presses the frame's toolbar button of the command; false when the bar offers none.
bool Press(uikit::Frame& frame, int command)
{
    for (uikit::Window* bar : frame.GetTopBars())
        if (auto* toolBar = dynamic_cast<uikit::ToolBar*>(bar))
            for (int i = 0; i < toolBar->GetCount(); ++i)
                if (toolBar->GetButton(i).id == command) {
                    toolBar->Click(i);
                    return true;
                }
    return false;
}

// The caption chosen in the binding row's drop-down of the column, as the user picks it.
void ChooseCaption(uikit::GridCtrl& grid, int column, const CString& caption)
{
    uikit::GridRow* binding = grid.GetRow(0);
    auto* cell = binding ? dynamic_cast<uikit::GridDropDownItem*>(binding->GetItem(column)) : nullptr;
    if (!cell) return;
    const std::vector<CString>& options = cell->GetOptions();
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i] == caption && grid.EditItem(0, column)) grid.ChooseInPlace(static_cast<int>(i));
}

void ClickOk(uikit::Dialog& dialog)
{
    if (uikit::Window* ok = dialog.GetDlgItem(uikit::IDOK)) uikit::SimulateClick(*ok, uikit::Point{10, 8});
    else dialog.OnCommand(uikit::IDOK);
}

class PlanProbe : public KVX_AUTHMNG::IKVXModule {
public:
    int GetModuleId() override { return kProbeModuleId; }
    int RegisterCommands(KVX_AUTHMNG::IAuthCmdReg*) override
    {
        // The director stays for the life of the process.
        if (!m_director && !probekit::Folder("KVX_PLAN_PROBE_DIR").empty()) {
            m_director = std::make_unique<TestKit::DirectingPrompter>();
            if (const char* file = std::getenv("KVX_PLAN_PROBE_FILE")) m_director->file = os::text::FromUtf8(file);
            m_director->onDialog = [this](uikit::Dialog& d) { OnDialog(d); };
            m_director->onFrame = [this](uikit::Frame& f) { OnFrame(f); };
        }
        return 1;
    }
    int GetNavEntries(std::list<KVX_AUTHMNG::StCmdNavInfo*>&) override { return 1; }
    int GetMenuEntries(std::list<KVX_AUTHMNG::StCmdMenuInfo*>&) override { return 1; }
    int GetPanelEntries(std::list<KVX_AUTHMNG::StCmdInfo*>&) override { return 1; }
    int ExecuteCommand(const CString&, void*) override { return 0; }

private:
    void OnDialog(uikit::Dialog& dialog)
    {
        switch (dialog.GetTemplateId()) {
        case kManager: return WorkTheManager(dialog);
        case kBindSchedule:
            dialog.SetTimer(9, 500, [&dialog] {
                dialog.KillTimer(9);
                if (auto* grid = FindDescendant<uikit::GridCtrl>(dialog)) {
                    ChooseCaption(*grid, 2, L"计划开始时间");
                    ChooseCaption(*grid, 3, L"计划结束时间");
                }
                probekit::Settle(5);
                dialog.SaveScreenshot(Shot("TimelineClientScheduleBinding.png"));
                ClickOk(dialog);
            });
            return;
        case kHandleMatch:
            dialog.SetTimer(9, 500, [&dialog] {
                dialog.KillTimer(9);
                dialog.SaveScreenshot(Shot("TimelineClientScheduleMatch.png"));
                ClickOk(dialog);
            });
            return;
        default:
            Record("failure dialog " + std::to_string(dialog.GetTemplateId()));
        }
    }

    // The demo plan double-clicked in the list; the manager closed once the plan's frame has run.
    void WorkTheManager(uikit::Dialog& manager)
    {
        manager.SetTimer(1, 600, [this, &manager] {
            manager.KillTimer(1);
            auto* list = dynamic_cast<uikit::GridCtrl*>(manager.GetDlgItem(kPlanList));
            const int row = list ? RowNamed(*list, kPlanListName, kDemoPlan) : -1;
            manager.SaveScreenshot(Shot("TimelineClientPlans.png"));
            if (row < 0) {
                Record("failure no demo plan");
                Record("done");
                manager.EndDialog(uikit::IDCANCEL);
                return;
            }
            const uikit::Rect cell = list->GetItemRect(row, kPlanListName);
            uikit::SimulateClick(*list, uikit::Point{cell.left + 10, (cell.top + cell.bottom) / 2}, true);
            manager.SetTimer(2, 300, [this, &manager] {
                if (m_director->framesRun.empty()) return;
                manager.KillTimer(2);
                for (const CString& box : m_director->boxes) Record("box " + os::text::ToUtf8(box));
                Record("frame " + std::to_string(m_director->framesRun.front()));
                Record("done");
                manager.EndDialog(uikit::IDOK);
            });
        });
    }

    void OnFrame(uikit::Frame& frame)
    {
        frame.SetTimer(1, 800, [&frame] {
            frame.KillTimer(1);
            auto* view = FindDescendant<uikit::GanttCtrl>(frame);
            if (!view) {
                Record("failure no plan view");
                frame.Close();
                return;
            }
            uikit::GanttGrid& grid = view->GetGrid();
            Record("viewed " + std::to_string(grid.GetRowCount()));
            frame.SaveScreenshot(Shot("TimelineClientView.png"));
            Press(frame, kCmdEdit);
            // Only the editing bar offers "导进度计划".
            Record(std::string("editing ") + (Press(frame, kCmdImport) ? "1" : "0"));
            // The schedule's new tasks are rows of the plan now.
            Record("imported " + std::to_string(RowNamed(grid, kTaskName, L"外墙保温") >= 0) + " " +
                   std::to_string(RowNamed(grid, kTaskName, L"一层模板工程") >= 0));
            const int row = RowNamed(grid, kTaskName, L"土方开挖");
            grid.SetCurSel(row, kPlanEnd);
            if (row >= 0 && grid.EditItem(row, kPlanEnd)) {
                grid.TypeInPlace(L"2024-03-17");
                grid.EndEditItem(true, uikit::GRID_ENDEDIT_RETURN);
            }
            uikit::GridItem* end = row >= 0 ? grid.GetRow(row)->GetItem(kPlanEnd) : nullptr;
            Record("typed " + (end ? os::text::ToUtf8(end->GetLabel()) : std::string()));
            probekit::Settle(5);
            frame.SaveScreenshot(Shot("TimelineClientSchedule.png"));
            Press(frame, kCmdSave);
            Press(frame, kCmdQuit);
        });
    }

    std::unique_ptr<TestKit::DirectingPrompter> m_director;
};

PlanProbe g_probe;

}  // namespace

extern "C" KVX_API KVX_AUTHMNG::IKVXModule* GetKVXModule()
{
    return &g_probe;
}

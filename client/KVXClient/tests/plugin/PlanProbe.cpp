// A module add-in for the client's process tests, beside the real plan module: loaded with the add-ins,
// it puts a director beside the screen prompter, so that the plan module's "进度计划" runs on screen as
// a user works it. For each file to import, in order, the manager's demo plan is opened by a double
// click and viewed, "编辑", "导进度计划" with the file (a workbook's header row deleted, a schedule file's
// start and finish columns bound in the binding dialog; a workbook's 土方开挖 matched by hand, the
// matching confirmed), and the plan import's lists read as the
// timing plan read them; after every file but the last "退出" discards the import ("是否保存…" answered
// 否); after the last an end is typed, a model task linked to the chosen task in the task pane, "保存",
// "退出". Then the manager is closed. It registers no command of its own; it records each refresh of
// the project tree.
//
// KVX_PLAN_PROBE_DIR names the folder of its record ("probe.txt": "viewed <rows>", then for each file
// "editing <0|1>", "file <extension>", "added <name>/<parent id>,...", "updated <name>,...",
// "deleted <id>,...", "imported <rows>"; after the last "typed <end>", "linked <0|1>"; then "box <text>"
// for each box, "frames <results>", "done"; "refresh" whenever the project tree is refreshed); KVX_PLAN_PROBE_SHOTS the folder and name start of the screenshots;
// KVX_PLAN_PROBE_FILES the files to import, separated by ";".
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Arbor/Refresh.h"
#include "PlanIntake/PlanIntake.h"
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
constexpr int kSerial = 0, kTaskName = 2;
constexpr int kPlanEnd = 5;
// The frame's commands the user presses.
constexpr int kCmdEdit = 19037, kCmdSave = 19025, kCmdImport = 19020, kCmdTaskInfo = 19028, kCmdQuit = 19032;
// The task pane's editing dialog, its grid of model tasks and that grid's link check box column.
constexpr int kTaskEditPane = 19006, kModelTasks = 8011, kLinkBox = 0;
// The binding dialogs of a workbook and of a schedule file, the manual matching, the manager.
constexpr int kBindSheet = 7000, kBindSchedule = 17004, kHandleMatch = 17001, kManager = 19000;
// The workbook's binding dialog's "删除行"; the manual matching's two grids with their name columns, and
// "匹配".
constexpr int kDeleteRows = 17006;
constexpr int kImportGrid = 17004, kImportName = 1, kPlanGrid = 17005, kPlanName = 0, kMatch = 17002;

void Record(const std::string& line) { probekit::Record("KVX_PLAN_PROBE_DIR", line); }

// KVX_PLAN_PROBE_SHOTS names a folder and the start of the pictures' names.
CString Shot(const std::string& name)
{
    const char* start = std::getenv("KVX_PLAN_PROBE_SHOTS");
    return CString(os::text::FromUtf8(std::string(start ? start : "") + name + ".png"));
}

std::vector<CString> FilesToImport()
{
    std::vector<CString> files;
    const char* list = std::getenv("KVX_PLAN_PROBE_FILES");
    const std::string all = list ? list : "";
    for (size_t from = 0; from < all.size();) {
        const size_t end = std::min(all.find(';', from), all.size());
        files.push_back(os::text::FromUtf8(all.substr(from, end - from)));
        from = end + 1;
    }
    return files;
}

std::string Extension(const CString& path)
{
    const std::string utf8 = os::text::ToUtf8(path);
    return utf8.substr(utf8.rfind('.') + 1);
}

// The lists of the plan import the timing plan ran last (the process's one import object).
void RecordTheLists()
{
    IPlanIntakeInterface* intake = GetPlanIntakeInterface();
    std::vector<PlanTaskInfo> added, updated;
    std::vector<CString> deleted;
    intake->GetAddedTasks(added);
    intake->GetUpdatedTasks(updated);
    intake->GetDeletedTasks(deleted);
    std::string line = "added ";
    for (const PlanTaskInfo& task : added)
        line += os::text::ToUtf8(task.name) + "/" + os::text::ToUtf8(task.parentId) + ",";
    Record(line);
    line = "updated ";
    for (const PlanTaskInfo& task : updated) line += os::text::ToUtf8(task.name) + ",";
    Record(line);
    line = "deleted ";
    for (const CString& id : deleted) line += os::text::ToUtf8(id) + ",";
    Record(line);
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

class PlanProbe : public probekit::QuietProbe {
public:
    PlanProbe() : QuietProbe(kProbeModuleId) {}
    int RegisterCommands(KVX_AUTHMNG::IAuthCmdReg*) override
    {
        // The director stays for the life of the process.
        if (!m_director && !probekit::Folder("KVX_PLAN_PROBE_DIR").empty()) {
            m_director = std::make_unique<TestKit::DirectingPrompter>();
            m_files = FilesToImport();
            // An import left unsaved is discarded at "退出".
            m_director->onBox = [](const CString& text, unsigned style) {
                return text.Find(L"是否保存") == 0 ? uikit::IDNO : uikit::DefaultAnswer(style);
            };
            m_director->onDialog = [this](uikit::Dialog& d) { OnDialog(d); };
            m_director->onFrame = [this](uikit::Frame& f) { OnFrame(f); };
            Arbor::GetRefreshSubject()->Attach(&m_refreshes);
        }
        return 1;
    }

private:
    void OnDialog(uikit::Dialog& dialog)
    {
        switch (dialog.GetTemplateId()) {
        case kManager: return WorkTheManager(dialog);
        case kBindSheet:
        case kBindSchedule:
        case kHandleMatch:
            dialog.SetTimer(9, 500, [this, &dialog] {
                dialog.KillTimer(9);
                auto* grid = FindDescendant<uikit::GridCtrl>(dialog);
                if (grid && dialog.GetTemplateId() == kBindSchedule) {
                    ChooseCaption(*grid, 2, L"计划开始时间");
                    ChooseCaption(*grid, 3, L"计划结束时间");
                }
                // The sheet's header row is a row of the sheet like any other: the user deletes it.
                auto* deleteRows = dynamic_cast<uikit::Button*>(dialog.GetDlgItem(kDeleteRows));
                if (grid && deleteRows && dialog.GetTemplateId() == kBindSheet && grid->GetRowCount() > 1) {
                    grid->SetCurSel(1, -1);
                    deleteRows->Click();
                }
                // A workbook's 土方开挖 matched by hand to the plan's.
                auto* imported = dynamic_cast<uikit::GridCtrl*>(dialog.GetDlgItem(kImportGrid));
                auto* plan = dynamic_cast<uikit::GridCtrl*>(dialog.GetDlgItem(kPlanGrid));
                if (imported && plan && dialog.GetTemplateId() == kHandleMatch &&
                    Extension(m_files[m_opened - 1]) != "mpp") {
                    imported->SetCurSel(RowNamed(*imported, kImportName, L"土方开挖"), -1);
                    plan->SetCurSel(RowNamed(*plan, kPlanName, L"土方开挖"), -1);
                    probekit::Settle(3);
                    if (auto* match = dynamic_cast<uikit::Button*>(dialog.GetDlgItem(kMatch))) match->Click();
                }
                probekit::Settle(5);
                const char* what = dialog.GetTemplateId() == kHandleMatch ? "Match-" : "Binding-";
                dialog.SaveScreenshot(Shot(what + Extension(m_files[m_opened - 1])));
                ClickOk(dialog);
            });
            return;
        default: Record("failure dialog " + std::to_string(dialog.GetTemplateId()));
        }
    }

    // The demo plan double-clicked in the list for each file; the manager closed once the plan's frame
    // has run for the last.
    void WorkTheManager(uikit::Dialog& manager)
    {
        manager.SetTimer(1, 600, [this, &manager] {
            manager.KillTimer(1);
            manager.SaveScreenshot(Shot("Plans"));
            if (!OpenTheDemoPlan(manager)) {
                Record("failure no demo plan");
                Record("done");
                manager.EndDialog(uikit::IDCANCEL);
                return;
            }
            manager.SetTimer(2, 300, [this, &manager] {
                // A double click the loaded machine delivered too slowly reads as two clicks and opens
                // nothing: the user double-clicks again.
                if (m_framesStarted < m_opened && std::chrono::steady_clock::now() - m_clicked > kOpenPatience)
                    ClickTheDemoPlan(manager);
                if (m_director->framesRun.size() < m_opened) return;
                if (m_opened < m_files.size()) {
                    OpenTheDemoPlan(manager);
                    return;
                }
                manager.KillTimer(2);
                for (const CString& box : m_director->boxes) Record("box " + os::text::ToUtf8(box));
                std::string frames = "frames";
                for (int result : m_director->framesRun) frames += " " + std::to_string(result);
                Record(frames);
                Record("done");
                manager.EndDialog(uikit::IDOK);
            });
        });
    }

    bool OpenTheDemoPlan(uikit::Dialog& manager)
    {
        m_director->file = m_files[m_opened++];
        return ClickTheDemoPlan(manager);
    }

    bool ClickTheDemoPlan(uikit::Dialog& manager)
    {
        m_clicked = std::chrono::steady_clock::now();
        auto* list = dynamic_cast<uikit::GridCtrl*>(manager.GetDlgItem(kPlanList));
        const int row = list ? RowNamed(*list, kPlanListName, kDemoPlan) : -1;
        if (row < 0) return false;
        const uikit::Rect cell = list->GetItemRect(row, kPlanListName);
        return uikit::SimulateClick(*list, uikit::Point{cell.left + 10, (cell.top + cell.bottom) / 2}, true);
    }

    void OnFrame(uikit::Frame& frame)
    {
        ++m_framesStarted;
        frame.SetTimer(1, 800, [this, &frame] {
            frame.KillTimer(1);
            auto* view = FindDescendant<uikit::GanttCtrl>(frame);
            if (!view) {
                Record("failure no plan view");
                frame.Close();
                return;
            }
            uikit::GanttGrid& grid = view->GetGrid();
            const std::string extension = Extension(m_files[m_opened - 1]);
            if (m_opened == 1) {
                Record("viewed " + std::to_string(grid.GetRowCount()));
                frame.SaveScreenshot(Shot("View"));
            }
            Press(frame, kCmdEdit);
            // Only the editing bar offers "导进度计划".
            Record(std::string("editing ") + (Press(frame, kCmdImport) ? "1" : "0"));
            Record("file " + extension);
            RecordTheLists();
            Record("imported " + std::to_string(grid.GetRowCount()));
            if (m_opened < m_files.size()) {
                frame.SaveScreenshot(Shot("Imported-" + extension));
                Press(frame, kCmdQuit);
                return;
            }
            const int row = RowNamed(grid, kTaskName, L"土方开挖");
            grid.SetCurSel(row, kPlanEnd);
            if (row >= 0 && grid.EditItem(row, kPlanEnd)) {
                grid.TypeInPlace(L"2024-03-17");
                grid.EndEditItem(true, uikit::GRID_ENDEDIT_RETURN);
            }
            uikit::GridItem* end = row >= 0 ? grid.GetRow(row)->GetItem(kPlanEnd) : nullptr;
            Record("typed " + (end ? os::text::ToUtf8(end->GetLabel()) : std::string()));
            // The task chosen by a click on its serial number (a click on an editable cell would open its
            // editor); "任务信息" opens the pane, whose editing dialog lists the first model's tasks. The picture
            // first brings the frame to the front, as a user clicks the window they are to work in.
            frame.SaveScreenshot(Shot("Edit-" + extension));
            if (row >= 0) {
                const uikit::Rect cell = grid.GetItemRect(row, kSerial);
                uikit::SimulateClick(grid, uikit::Point{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
            }
            Press(frame, kCmdTaskInfo);
            frame.SetTimer(2, 800, [&frame, extension] {
                frame.KillTimer(2);
                uikit::Window* pane = frame.GetDlgItem(kTaskEditPane);
                auto* tasks = pane ? dynamic_cast<uikit::GridCtrl*>(pane->GetDlgItem(kModelTasks)) : nullptr;
                if (tasks && tasks->GetRowCount() > 0) {
                    const uikit::Rect box = tasks->GetItemRect(0, kLinkBox);
                    uikit::SimulateClick(*tasks, uikit::Point{(box.left + box.right) / 2, (box.top + box.bottom) / 2});
                }
                frame.SetTimer(3, 500, [&frame, tasks, extension] {
                    frame.KillTimer(3);
                    const bool linked =
                        tasks && tasks->GetRowCount() > 0 && tasks->GetRow(0)->GetItem(kLinkBox)->GetValue().GetBool();
                    Record(std::string("linked ") + (linked ? "1" : "0"));
                    frame.SaveScreenshot(Shot("Imported-" + extension));
                    Press(frame, kCmdSave);
                    Press(frame, kCmdQuit);
                });
            });
        });
    }

    // Counts the project tree's refreshes the plan's changes ask for.
    struct RefreshRecorder : IRefreshObserver {
        int RefreshAll() override
        {
            Record("refresh");
            return 1;
        }
    };

    std::unique_ptr<TestKit::DirectingPrompter> m_director;
    RefreshRecorder m_refreshes;
    std::vector<CString> m_files;
    size_t m_opened = 0;  // frames asked for so far, one per file
    size_t m_framesStarted = 0;
    std::chrono::steady_clock::time_point m_clicked;
    static constexpr std::chrono::seconds kOpenPatience{5};
};

PlanProbe g_probe;

}  // namespace

extern "C" KVX_API KVX_AUTHMNG::IKVXModule* GetKVXModule() { return &g_probe; }

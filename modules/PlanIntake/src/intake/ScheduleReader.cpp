/*
 * Drives the schedule program through automation: it opens the file read-only, finds it among the
 * open projects by name and turns its tasks into PlanItem nodes. The program lists tasks flat with
 * an outline level, and Place rebuilds the tree from that, so the tasks must be read in file
 * order.
 */
#include "ScheduleReader.h"

#include "automation/Automation.h"
#include "automation/ScheduleProgram.h"
#include "uikit/Prompter.h"

namespace planintake {

namespace {

using automation::DispatchDriver;
using automation::Variant;

using namespace automation::schedule;

// Nests a task by its level, relying on the tasks placed before it. Level 3 takes one step, into
// the last top task's children, and goes under the last of these. If that list is empty because a
// level was skipped, the task becomes a top one.
void Place(PlanItemList& tasks, const PlanItemPtr& task)
{
    if (task->outlineLevel <= 1) {
        tasks.push_back(task);
        return;
    }
    // Into the last task of each level down to the one above the task.
    PlanItemList* list = &tasks;
    for (int step = 0; step < task->outlineLevel - 2 && !list->empty(); ++step) list = &list->back()->children;
    if (list->empty()) {
        tasks.push_back(task);
        return;
    }
    list->back()->children.push_back(task);
    // NodesMatch goes by this value, so a task turns into a summary with its first child.
    list->back()->hasChildren = 1;
}

}  // namespace

bool ReadProjectFile(const CString& path, const CString& fileName, PlanItemList& tasks, const CString& serverTable)
{
    DispatchDriver app(automation::CreateObjectFrom(kProgId, serverTable));
    if (app.IsEmpty()) {
        uikit::MessageBox(L"Office Project未安装");
        return false;
    }
    try {
        app.SetProperty(kVisible, Variant::FromBool(false));
        // Every argument starts as missing, so only the three set below carry a value.
        std::vector<Variant> args(kFileOpenArguments, Variant::Missing());
        args[0] = Variant::FromText(path);
        args[kReadOnlyArgument] = Variant::FromBool(true);
        args[kOpenPoolArgument] = Variant::FromI4(1);
        if (!app.InvokeMethod(kFileOpen, args).boolean) {
            uikit::MessageBox(L"Office Project打开失败！");
            return false;
        }
        DispatchDriver projects(app.GetProperty(kProjects).object);
        const std::int32_t projectCount = projects.GetProperty(kCount).ToInt();
        bool close = false;
        // These collections count from 1, hence the inclusive bound here and for the tasks.
        for (std::int32_t i = 1; i <= projectCount; ++i) {
            DispatchDriver project(projects.GetProperty(kDefault, {Variant::FromI4(i)}).object);
            // Other projects may be open in the same program; only the one named like the file is
            // read.
            if (project.GetProperty(kDefault).text != fileName) continue;
            close = project.GetProperty(kCloseFlag).boolean;
            DispatchDriver list(project.GetProperty(kTasks).object);
            const std::int32_t taskCount = list.GetProperty(kCount).ToInt();
            for (std::int32_t j = 1; j <= taskCount; ++j) {
                Variant entry = list.GetProperty(kDefault, {Variant::FromI4(j)});
                if (entry.type != Variant::Object || !entry.object) continue;  // a blank line
                DispatchDriver task(entry.object);
                auto item = std::make_shared<PlanItem>();
                item->outlineLevel = task.GetProperty(kOutlineLevel).ToInt();
                item->name = task.GetProperty(kName).text;
                item->planStart = task.GetProperty(kStart).date.Format(L"%Y-%m-%d");
                item->planEnd = task.GetProperty(kFinish).date.Format(L"%Y-%m-%d");
                item->orderNo = j * i;
                Place(tasks, item);
            }
        }
        // Closing waits until the loop is over, so the collection does not change while it is
        // being walked.
        if (close) app.InvokeMethod(kFileClose, {Variant::FromI4(0), Variant::FromBool(false)});
    } catch (const automation::AutomationError& e) {
        uikit::MessageBox(e.Description());
        return false;
    }
    return true;
}

}  // namespace planintake

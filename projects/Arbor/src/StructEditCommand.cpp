#include "StructEditCommand.h"

#include "StructEditor.h"
#include "uikit/Prompter.h"

namespace {

void Warn(const CString& text) { uikit::MessageBox(text, L"提示", uikit::MB_OK | uikit::MB_ICONWARNING); }

}  // namespace

void RunStructEditCommand(uikit::Window* owner, const std::vector<StructEditProject>& checked,
                          const std::function<void()>& reloadProject)
{
    RunStructEditCommand(owner, checked, reloadProject, StructEditServices{});
}

void RunStructEditCommand(uikit::Window* owner, const std::vector<StructEditProject>& checked,
                          const std::function<void()>& reloadProject, const StructEditServices& services)
{
    (void)owner;  // the kit's boxes and modal dialogs take the active window as their owner
    if (checked.size() != 1) return Warn(L"请勾选单个项目！");
    const StructEditProject& project = checked.front();
    services.LogUse(L"编辑项目结构", project.nProjectId);

    ISLBDDXMng& items = services.Items();
    bool locked = false;
    CString holder;
    if (!items.IsSLItemLock(project.nProjectId, locked, holder)) return Warn(L"编辑项目结构锁定服务调用失败！");
    if (locked) return Warn(L"用户" + holder + L"正在编辑项目结构！");
    if (!items.LockSLItem(project.nProjectId)) return Warn(L"编辑项目结构锁定服务调用失败！");

    CDeptEditDlg editor(services);
    if (!editor.Load(project.nProjectId, project.strName)) {
        items.UnLockSLItem(project.nProjectId);
        return Warn(L"获取编辑项目结构信息失败！");
    }
    editor.DoModal();
    // A failed unlock is told last: the tree still shows the new structure and the entry is written.
    const bool unlocked = items.UnLockSLItem(project.nProjectId);
    if (editor.IsChanged() && reloadProject) reloadProject();
    services.Log().AddOperLogByProject(L"编辑项目结构", 1, project.nProjectId);
    if (!unlocked) Warn(L"解锁编辑项目结构失败！");
}

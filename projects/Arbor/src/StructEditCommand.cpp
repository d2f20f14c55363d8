#include "StructEditCommand.h"

#include "uikit/Prompter.h"

void RunStructEditCommand(uikit::Window* owner, const std::vector<StructEditProject>& checked,
                          const std::function<void()>& reloadProject)
{
    (void)owner;
    (void)reloadProject;
    if (checked.size() != 1) {
        uikit::MessageBox(L"请勾选单个项目！", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return;
    }
}

/*
 * Shows one area item's natures in a modal dialog, or a warning when collecting them fails, and
 * manages the shared instance behind it.
 */
#include "PropertyModuleShow.h"

#include "PropertyModuleDlg.h"
#include "uikit/Prompter.h"

void CPropertyModuleShow::Show(const StAreaItem* item)
{
    if (!item) return;
    std::vector<StPropertyEntry> entries;
    if (!CollectPropertyEntries(item->modelId, item->kindText, entries)) {
        uikit::MessageBox(L"没有对应性质!", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return;
    }
    CPropertyModuleDlg dlg(item->modelId, std::move(entries));
    dlg.DoModal();
}

namespace {
CPropertyModuleShow* g_show = nullptr;
}

CPropertyModuleShow* CPropertyModuleShow::Instance()
{
    if (!g_show) g_show = new CPropertyModuleShow;
    return g_show;
}

void CPropertyModuleShow::Release()
{
    // Any other object leaves the shared pointer alone; `delete this` needs an object made with
    // new.
    if (g_show == this) g_show = nullptr;
    delete this;
}

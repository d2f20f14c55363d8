// The module add-ins the client loads by name from its program folder: while a library is loaded its
// export answers one module object; a new load answers a new object, whose commands are not
// registered yet.
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "AddinHost/KVXModule.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace {

using namespace KVX_AUTHMNG;

// The host's registration, granting every command.
struct GrantingRegistry : IAuthCmdReg {
    int RegisterCommand(int, StCmdInfo* command) override
    {
        command->id = 40000;
        command->registered = true;
        return 1;
    }
};

// The entries the module offers the host: toolbar, menus and panels together.
size_t Entries(IKVXModule& module)
{
    std::list<StCmdNavInfo*> nav;
    std::list<StCmdMenuInfo*> menus;
    std::list<StCmdInfo*> panels;
    module.GetNavEntries(nav);
    module.GetMenuEntries(menus);
    module.GetPanelEntries(panels);
    return nav.size() + menus.size() + panels.size();
}

}  // namespace

TEST(AddinLibraries, EachLoadAnswersOneModuleObject)
{
    for (const wchar_t* name : {L"IntakeModule.dll", L"ResourceModule.dll", L"ActionLog.dll", L"PlanModule.dll"}) {
        for (int load = 1; load <= 2; ++load) {
            SCOPED_TRACE(os::text::ToUtf8(name) + " load " + std::to_string(load));
            const os::ModuleHandle library = os::LoadModule(name);
            ASSERT_NE(library, nullptr) << os::text::ToUtf8(os::LastModuleError());
            const auto entry = reinterpret_cast<PFN_GetKVXModule>(os::FindSymbol(library, KVX_MODULE_ENTRY_NAME));
            ASSERT_NE(entry, nullptr);
            IKVXModule* module = entry();
            ASSERT_NE(module, nullptr);
            EXPECT_EQ(entry(), module);
            EXPECT_EQ(Entries(*module), 0u);
            GrantingRegistry registry;
            EXPECT_EQ(module->RegisterCommands(&registry), 1);
            EXPECT_GT(Entries(*module), 0u);
            os::FreeModule(library);
        }
    }
}

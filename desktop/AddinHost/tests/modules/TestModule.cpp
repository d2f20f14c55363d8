// A module add-in for the tests: one command, with the identity given by the build. It counts the
// commands it ran, so tests can see that a dispatch reached it.
#include <cstdlib>
#include <list>
#include <string>

#include "AddinHost/KVXModule.h"

#ifndef MODULE_ID
// CODE and CAPTION are set in this same block, so a build that defines MODULE_ID has to define
// those two as well, or the constructor does not compile.
#define MODULE_ID 99
#define CODE L"09999999"
#define CAPTION L"测试"
#endif
#ifndef ORDER
// Any negative order keeps the command out of the navigation entries; 0 is a usable order, as
// GetNavEntries tests for >= 0.
#define ORDER -1
#endif
#ifndef PANEL
#define PANEL 0
#endif

namespace {

constexpr const char* kClosedVariable = "KVX_TEST_MODULES_CLOSED";
int g_runs = 0;
std::wstring g_lastCode;

class TestModule : public KVX_AUTHMNG::IKVXModule {
public:
    TestModule()
    {
        m_command.caption = CAPTION;
        m_command.code = CODE;
    }
    int GetModuleId() override { return MODULE_ID; }
    int RegisterCommands(KVX_AUTHMNG::IAuthCmdReg* registry) override
    {
        // The registry gets the member's own address. This class reads m_command.registered but
        // never sets it, and the entry lists stay empty until it is true.
        registry->RegisterCommand(MODULE_ID, &m_command);
        return 1;
    }
    int GetNavEntries(std::list<KVX_AUTHMNG::StCmdNavInfo*>& entries) override
    {
        if (ORDER >= 0 && m_command.registered) {
            // Assigning through the base reference copies just the shared command part; the order
            // is a field of the navigation type and is set separately.
            static_cast<KVX_AUTHMNG::StCmdInfo&>(m_nav) = m_command;
            m_nav.order = ORDER;
            entries.push_back(&m_nav);
        }
        return 1;
    }
    int GetMenuEntries(std::list<KVX_AUTHMNG::StCmdMenuInfo*>& entries) override
    {
#ifdef MENU_GROUP
        if (m_command.registered) {
            static_cast<KVX_AUTHMNG::StCmdInfo&>(m_menu) = m_command;
            m_menu.group = MENU_GROUP;
            entries.push_back(&m_menu);
        }
#else
        (void)entries;
#endif
        return 1;
    }
    int GetPanelEntries(std::list<KVX_AUTHMNG::StCmdInfo*>& entries) override
    {
        if (PANEL && m_command.registered) {
            m_panel = m_command;
            entries.push_back(&m_panel);
        }
        return 1;
    }
    int ExecuteCommand(const CString& code, void*) override
    {
        ++g_runs;
        g_lastCode = code;
        // The result names the module that ran: 99 gives 199.
        return MODULE_ID + 100;
    }
    // Noted in the environment, which outlives the library's unloading.
    void CloseWindows() override
    {
        const char* before = std::getenv(kClosedVariable);
        // The old value is copied into a string before setenv, which may invalidate the pointer
        // from getenv. With "7" already there, module 99 leaves "7 99".
        const std::string closed = (before ? std::string(before) + " " : std::string()) + std::to_string(MODULE_ID);
        setenv(kClosedVariable, closed.c_str(), 1);
    }

private:
    KVX_AUTHMNG::StCmdInfo m_command;
    KVX_AUTHMNG::StCmdNavInfo m_nav;
    KVX_AUTHMNG::StCmdMenuInfo m_menu;
    KVX_AUTHMNG::StCmdInfo m_panel;
};

}  // namespace

#ifndef NO_ENTRY
extern "C" KVX_API KVX_AUTHMNG::IKVXModule* GetKVXModule()
{
#ifdef RETURN_NULL
    return nullptr;
#else
    // Built on the first call and handed out again on later ones; the library keeps ownership, so
    // a caller must not delete it.
    static TestModule module;
    return &module;
#endif
}
#endif

extern "C" KVX_API int TestModuleRuns() { return g_runs; }

// The pointer is good until the next ExecuteCommand assigns the string; before the first command
// it points to an empty text.
extern "C" KVX_API const wchar_t* TestModuleLastCode() { return g_lastCode.c_str(); }

// A module add-in for the client's process tests (module 6, "01006001" 操作日志). When the client
// registers it, it appends "<code> <id>" (id 0: refused) to the file named by KVX_TESTDRIVER_RECORD,
// and "run <code>" whenever its own command runs. As the bus window "KvxTestDriver" it takes
// WM_COPYDATA of kRunCode with a function code (UTF-8) and runs that command through the add-in host
// on the UI thread after the current event, as a ribbon click does; the reply is the command's id,
// 0 for a code the host does not know.
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "AddinHost/AddinHost.h"
#include "AddinHost/KVXModule.h"
#include "os/Files.h"
#include "os/MessageBus.h"
#include "os/TextCodec.h"
#include "uikit/UiThread.h"
#include "uikit/Window.h"

namespace {

constexpr int kModuleId = 6;
constexpr uintptr_t kRunCode = 1;

void Record(const std::string& line)
{
    if (const char* file = std::getenv("KVX_TESTDRIVER_RECORD"))
        os::AppendToFile(os::text::FromUtf8(file), line + "\n");
}

unsigned CommandIdOf(const std::wstring& code)
{
    std::map<std::wstring, unsigned> names;
    GetUIAddinMng()->EnumCommandNames(names);
    const auto it = names.find(code);
    return it == names.end() ? 0 : it->second;
}

class TestDriver : public KVX_AUTHMNG::IKVXModule {
public:
    TestDriver()
    {
        m_command.caption = L"操作日志";
        m_command.code = L"01006001";
    }
    int GetModuleId() override { return kModuleId; }
    int RegisterCommands(KVX_AUTHMNG::IAuthCmdReg* registry) override
    {
        registry->RegisterCommand(kModuleId, &m_command);
        Record(os::text::ToUtf8(m_command.code) + " " + std::to_string(m_command.registered ? m_command.id : 0));
        JoinBus();
        return 1;
    }
    int GetNavEntries(std::list<KVX_AUTHMNG::StCmdNavInfo*>&) override { return 1; }
    int GetMenuEntries(std::list<KVX_AUTHMNG::StCmdMenuInfo*>&) override { return 1; }
    int GetPanelEntries(std::list<KVX_AUTHMNG::StCmdInfo*>&) override { return 1; }
    int ExecuteCommand(const CString& code, void*) override
    {
        Record("run " + os::text::ToUtf8(code));
        return 1;
    }

private:
    // The host registers modules on the UI thread, where the window must be made.
    void JoinBus()
    {
        if (m_window) return;
        m_window = std::make_unique<uikit::Window>();
        m_window->SetWindowText(L"KvxTestDriver");
        m_window->SetMessageHandler(os::WM_COPYDATA, [](uintptr_t, intptr_t lParam) -> intptr_t {
            const auto* data = reinterpret_cast<const os::COPYDATASTRUCT*>(lParam);
            if (!data || data->dwData != kRunCode) return 0;
            const std::wstring code =
                os::text::FromUtf8(std::string(static_cast<const char*>(data->lpData), data->cbData));
            const unsigned id = CommandIdOf(code);
            // A click's command runs after the event that carried it, not inside the sender's call.
            if (id) uikit::PostToUiThread([id] { GetUIAddinMng()->ExecuteCommand(static_cast<int>(id)); });
            return id;
        });
        if (!m_window->JoinMessageBus()) Record("no bus");
    }

    KVX_AUTHMNG::StCmdInfo m_command;
    std::unique_ptr<uikit::Window> m_window;
};

}  // namespace

extern "C" KVX_API KVX_AUTHMNG::IKVXModule* GetKVXModule()
{
    static TestDriver driver;
    return &driver;
}

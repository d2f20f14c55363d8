// A stand-in client main window: it joins the bus under the title given and hands every WM_COPYDATA
// to the local store's two receivers, as the client's main window does, then answers 1. After an
// upload completion it appends "cached <id>" or "missing <id>" to the record file, as the data
// layer's project cache then knows the project or not. Settings, from the environment:
//   KVX_STUBCLIENT_RECORD   the record file (required)
//   KVX_STUBCLIENT_READY    a named event it sets once its window is on the bus (required)
//   KVX_STUBCLIENT_LIFE_MS  how long it runs (default 120000)
//   KVX_STUBCLIENT_CODES    a file that gets one line per message taken, its code (optional)
//
//   StubClient <title>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "LocalStore/LocalStore.h"
#include "Reservoir/IProjMng.h"
#include "TextArchive/TextArchive.h"
#include "TransferRecords/TransferRecords.h"
#include "os/Files.h"
#include "os/NamedEvent.h"
#include "os/TextCodec.h"
#include "uikit/Window.h"

namespace {

std::string Setting(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

void NoteCache(const CString& record, const os::COPYDATASTRUCT& data)
{
    StULOverParam done;
    if (!TextArchive::LoadFromText(std::string_view(static_cast<const char*>(data.lpData), data.cbData), done)) return;
    IProjMng* projects = GetProjMngObj();
    const bool cached = projects && projects->FindProjById(done.ProjID);
    os::AppendToFile(record, (cached ? "cached " : "missing ") + std::to_string(done.ProjID) + "\n");
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string record = Setting("KVX_STUBCLIENT_RECORD", "");
    const std::string readyName = Setting("KVX_STUBCLIENT_READY", "");
    const std::string codes = Setting("KVX_STUBCLIENT_CODES", "");
    if (argc != 2 || record.empty() || readyName.empty()) return 2;
    std::unique_ptr<os::NamedEvent> ready = os::NamedEvent::Open(os::text::FromUtf8(readyName));
    if (!ready) return 3;

    uikit::Window window;
    window.SetWindowText(os::text::FromUtf8(argv[1]));
    window.SetMessageHandler(os::WM_COPYDATA, [&](uintptr_t, intptr_t lParam) -> intptr_t {
        const auto* data = reinterpret_cast<const os::COPYDATASTRUCT*>(lParam);
        GetFerryMsg()->OnFerryMessage(data);
        GetQv3DFileXMsg()->OnFerryMessage(data);
        if (data->dwData == FERRY_MSG_UPLOAD_DONE) NoteCache(os::text::FromUtf8(record), *data);
        if (!codes.empty()) os::AppendToFile(os::text::FromUtf8(codes), std::to_string(data->dwData) + "\n");
        return 1;
    });
    if (!window.JoinMessageBus()) return 4;
    ready->Set();
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::atoi(Setting("KVX_STUBCLIENT_LIFE_MS", "120000").c_str())));
    return 0;
}

// A stand-in transfer manager. It creates the ready event, registers its main window on the bus and
// sets the event after a delay; every message it gets is written to the record folder as
// "<n>-<code>.bin" (n from 1) before it answers 1, or 0 while it is closing. Each start appends a
// line to "<record folder>/starts". Settings, from the environment:
//   KVX_FERRYSTUB_RECORD    the record folder (required)
//   KVX_FERRYSTUB_TITLE     the window title (default "上传下载管理器")
//   KVX_FERRYSTUB_READY_MS  the delay before the event is set (default 0)
//   KVX_FERRYSTUB_CLOSING   "1": refuse every task, as while closing
//   KVX_FERRYSTUB_HIDDEN    "1": the window starts hidden, as in the tray
// A show-and-activate request shows the window and appends a line to "<record folder>/raised".
//   KVX_FERRYSTUB_LIFE_MS   how long it runs (default 120000)
//   KVX_FERRYSTUB_FIRST_CLOSES  the first stub of the record (none started before it) begins its close
//                           procedure "<ms>" after it got ready, or at the first show-and-activate
//                           request ("raise"): it lets go of its ready event, answers 0 to every
//                           task without recording it, and ends its window and process
//                           KVX_FERRYSTUB_CLOSE_MS later (default 1000)
//
//   FerryStub send <code> <payload file> <title>
// sends the payload once to every window with that title (the completion messages) and prints
// "sent=<number of windows that answered>".

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "os/Files.h"
#include "os/MessageBus.h"
#include "os/NamedEvent.h"
#include "os/Process.h"
#include "os/TextCodec.h"

namespace {

constexpr const wchar_t* kTitle = L"上传下载管理器";
constexpr const wchar_t* kReadyEvent = L"FERRY_DLGINITEVENT";

std::string Setting(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

int Send(int code, const std::string& payloadFile, const std::string& title)
{
    std::string payload;
    if (!os::ReadFile(os::text::FromUtf8(payloadFile), payload)) return 2;
    int answered = 0;
    for (const os::bus::WindowRef& window : os::bus::FindWindows(os::text::FromUtf8(title))) {
        if (os::bus::SendMessage(window, static_cast<std::uintptr_t>(code), payload.data(), payload.size()).Ok())
            ++answered;
    }
    std::cout << "sent=" << answered << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "send") return Send(std::atoi(argv[2]), argv[3], argv[4]);

    std::string record = Setting("KVX_FERRYSTUB_RECORD", "");
    if (record.empty()) return 2;
    CString folder = os::text::FromUtf8(record + "/");
    bool closing = Setting("KVX_FERRYSTUB_CLOSING", "0") == "1";
    std::string before;
    const bool first = !os::ReadFile(folder + L"starts", before) || before.empty();
    os::AppendToFile(folder + L"starts", std::to_string(os::process::CurrentId()) + "\n");
    const std::string closes = first ? Setting("KVX_FERRYSTUB_FIRST_CLOSES", "") : "";

    std::unique_ptr<os::NamedEvent> ready = os::NamedEvent::Create(kReadyEvent);
    if (!ready) return 3;
    // The close procedure: from its first step on no task is taken and no client finds the event.
    std::mutex lock;
    std::condition_variable changed;
    std::atomic<bool> ending{false};
    const auto beginClose = [&] {
        std::lock_guard<std::mutex> hold(lock);
        if (ending) return;
        ending = true;
        ready.reset();
        changed.notify_all();
    };
    std::atomic<int> count{0};
    os::bus::BusWindow window(
        os::text::FromUtf8(Setting("KVX_FERRYSTUB_TITLE", os::text::ToUtf8(kTitle).c_str())),
        [&](const os::COPYDATASTRUCT& data) -> std::intptr_t {
            if (ending) return 0;
            CString name = CString::Formatted(L"%d-%d.bin", ++count, static_cast<int>(data.dwData));
            os::WriteFile(folder + name, std::string(static_cast<const char*>(data.lpData), data.cbData));
            return closing ? 0 : 1;
        },
        nullptr, Setting("KVX_FERRYSTUB_HIDDEN", "0") != "1");
    if (!window.IsRegistered()) return 4;
    window.SetActivateHandler([&] {
        window.SetVisible(true);
        os::AppendToFile(folder + L"raised", std::to_string(os::process::CurrentId()) + "\n");
        if (closes == "raise") beginClose();
    });
    const auto ms = [](const char* name, const char* fallback) {
        return std::chrono::milliseconds(std::atoi(Setting(name, fallback).c_str()));
    };
    std::this_thread::sleep_for(ms("KVX_FERRYSTUB_READY_MS", "0"));
    {
        std::lock_guard<std::mutex> hold(lock);
        if (ready) ready->Set();
    }
    {
        std::unique_lock<std::mutex> waiting(lock);
        const auto ended = [&] { return ending.load(); };
        if (!closes.empty() && closes != "raise" &&
            !changed.wait_for(waiting, std::chrono::milliseconds(std::atoi(closes.c_str())), ended)) {
            waiting.unlock();
            beginClose();
            waiting.lock();
        }
        changed.wait_for(waiting, ms("KVX_FERRYSTUB_LIFE_MS", "120000"), ended);
    }
    if (ending) std::this_thread::sleep_for(ms("KVX_FERRYSTUB_CLOSE_MS", "1000"));
    return 0;
}

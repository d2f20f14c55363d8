/*
 * Appends time-stamped lines to the library's log and hands call descriptions to an optional
 * recorder. Trace reads the flag through IsRecording without a lock, formats its arguments with
 * the TraceArg overloads, then calls RecordCall, which takes the mutex SetCallRecorder holds while
 * it swaps the recorder.
 */
#include "ModelLog.h"

#include <atomic>
#include <functional>
#include <mutex>

#include "QVIMDB/QVIMDBManager.h"
#include "os/Files.h"
#include "os/LogFolder.h"
#include "os/TextCodec.h"
#include "os/Time.h"

namespace QVIMEXPIMP::Interface {

namespace {

std::mutex recorderMutex;
std::function<void(const std::string&)> recorder;
std::atomic<bool> recording{false};

}  // namespace

void WriteModelLog(const std::wstring& message)
{
    const CString line = os::FormatLocalTime(L"[%Y-%m-%d %H:%M:%S]") + CString(message) + L"\r\n";
    os::AppendToFile(os::GetLogFolder() + L"QVIMDB.log", os::text::ToGbk(line));
}

bool IsRecording() { return recording.load(std::memory_order_relaxed); }

void RecordCall(const std::string& call)
{
    std::lock_guard<std::mutex> lock(recorderMutex);
    // Tested again under the lock, since the recorder can be cleared after IsRecording answered.
    // It runs with the lock held, so it must not make a traced call itself.
    if (recorder) recorder(call);
}

std::string TraceArg(const std::wstring& text) { return "\"" + os::text::ToUtf8(text) + "\""; }

std::string TraceArg(const std::vector<int>& values)
{
    std::string text = "{";
    for (size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + std::to_string(values[i]);
    return text + "}";
}

}  // namespace QVIMEXPIMP::Interface

namespace QVIMDB {

void SetCallRecorder(std::function<void(const std::string& call)> fn)
{
    std::lock_guard<std::mutex> lock(QVIMEXPIMP::Interface::recorderMutex);
    QVIMEXPIMP::Interface::recording = static_cast<bool>(fn);
    QVIMEXPIMP::Interface::recorder = std::move(fn);
}

}  // namespace QVIMDB

/*
 * Writes diagnostic text along two separate paths. The debug log is one shared object that passes
 * lines to the buffered log, whose writer thread puts them on disk later. The timing probe is made
 * anew for each request and appends to its file directly in the calling thread: StartTimer sets
 * the start, and WriteElapsed reports the time since then.
 */
#include "Utilities/DebugLog.h"

#include <chrono>
#include <mutex>
#include <stdexcept>

#include "Utilities/KVXLog.h"
#include "Utilities/Tools.h"
#include "os/Files.h"
#include "os/LogFolder.h"
#include "os/TextCodec.h"
#include "os/Time.h"

namespace {

const wchar_t* const kDebugLogName = L"DebugLog.txt";
const wchar_t* const kTimeFileName = L"time.txt";
const wchar_t* const kReportFolder = L"Report";

class CDebugLog : public KVX_TOOLS::IDebugLog {
public:
    // Asking for the manager here completes its static object before this one, so it is destroyed
    // later and the file pointer stays valid for this object's whole life.
    CDebugLog() { m_file = GetKVXLogMng()->GetLogFile(os::LogFolderIn(KVX_TOOLS::GetModuleDir()) + kDebugLogName); }
    void WriteText(const std::string& ansiText) override { WriteText(CString(os::text::FromGbk(ansiText))); }
    void WriteText(const CString& text) override
    {
        // The pointer is null when the log folder cannot be made; lines are then dropped.
        if (m_file) m_file->Write(text);
    }

private:
    KVX_LOG::IKVXLogFile* m_file = nullptr;
};

// Milliseconds of a monotonic clock; the probe measures wall time between its calls.
long NowTicks()
{
    using namespace std::chrono;
    return static_cast<long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

class CKVXTimeTest : public KVX_TOOLS::IKVXTimeTest {
public:
    // The clock starts at construction, so WriteElapsed works without StartTimer.
    CKVXTimeTest() : m_path(KVX_TOOLS::GetModuleDir() + kTimeFileName), m_start(NowTicks()) {}

    void ClearFile() override
    {
        bool created = false;
        {
            std::lock_guard<std::mutex> guard(m_section);
            created = os::WriteFile(m_path, std::string());
        }
        if (!created) throw std::runtime_error(os::text::ToUtf8(L"cannot create " + m_path));
    }
    long StartTimer() override { return m_start = NowTicks(); }
    void WriteElapsed(CString label) override
    {
        // The start is left as it is, so a second call measures from the same point. 1500 ms is
        // written as 1.500000s.
        double seconds = (NowTicks() - m_start) / 1000.0;
        CString line =
            os::FormatLocalTime(L"[%Y-%m-%d %H:%M:%S]") + CString::Formatted(L"%s--%fs", label, seconds) + L"\r\n";
        std::lock_guard<std::mutex> guard(m_section);
        // A missing folder drops the line; the probe never reports.
        os::AppendToFile(m_path, os::text::ToGbk(line));
    }
    void SetFileName(const CString& name) override { m_path = KVX_TOOLS::GetModuleDir() + name; }
    void SetReportFileName(const CString& name) override
    {
        m_path = KVX_TOOLS::GetModuleDir() + kReportFolder + L"/" + name;
    }

private:
    CString m_path;
    long m_start;
    std::mutex m_section;
};

}  // namespace

KVX_TOOLS::IDebugLog* GetDebugLog()
{
    static CDebugLog instance;
    return &instance;
}

void GetIKVXTimeTest(std::shared_ptr<KVX_TOOLS::IKVXTimeTest>& probe) { probe = std::make_shared<CKVXTimeTest>(); }

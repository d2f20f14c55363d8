#include <atomic>
#include <chrono>
#include <string>

#include "EtlKit/HoopsQvg.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/Process.h"

namespace etlkit {
namespace {

constexpr const wchar_t* kProgram = L"SnapshotTool";
constexpr const char* kSuccess = "run qvg app success";
std::atomic<long long> g_waitLimitMs{10 * 60 * 1000};

CString FolderOf(const CString& path)
{
    const int cut = path.ReverseFind(L'/');
    return cut < 0 ? CString() : path.Left(cut + 1);
}

}  // namespace
}  // namespace etlkit

void SetSnapshotWaitLimit(std::chrono::milliseconds limit) { etlkit::g_waitLimitMs = limit.count(); }

bool RunHoopsQvgApp(const StHoopsAppIn& in, StHoopsAppOut& out, bool, bool, CString& message)
{
    using namespace etlkit;
    const CString program = os::GetProgramFolder() + kProgram;
    if (!os::PathExists(program)) {
        message = L"没有找到" + program;
        return false;
    }
    const CString folder = FolderOf(in.strGraphicsPath);
    const CString region = folder + L"comp.region", detail = folder + L"comp.componentdetail";
    // Summaries of an earlier run must not pass for this run's.
    os::DeleteFile(region);
    os::DeleteFile(detail);
    const CString console = in.strGraphicsPath + L".snapshot-out";
    os::process::ProcessId pid = 0;
    if (!os::process::StartWithOutput(program, {in.strServerInfo, CString::Formatted(L"%d", in.nAgentId), in.strGraphicsPath}, pid,
                                      console)) {
        message = L"无法启动" + program;
        return false;
    }
    if (os::process::Wait(pid, int(g_waitLimitMs.load()), nullptr) != os::process::WaitResult::Exited) {
        os::process::Terminate(pid);
        os::DeleteFile(console);
        message = L"三维应用信息生成超时";
        return false;
    }
    std::string printed;
    os::ReadFile(console, printed);
    os::DeleteFile(console);
    if (printed.find(kSuccess) == std::string::npos) {
        message = L"三维应用信息生成失败";
        return false;
    }
    out.strRegionSummary = os::PathExists(region) ? region : CString();
    out.strComponentDetail = os::PathExists(detail) ? detail : CString();
    out.strSmallPicture = folder + L"small.png";
    out.strLargePicture = folder + L"big.png";
    return true;
}

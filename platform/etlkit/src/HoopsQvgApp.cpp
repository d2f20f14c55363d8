#include <unistd.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include "EtlKit/HoopsQvg.h"
#include "SceneKit/ScenePainter.h"
#include "SceneKit/ViewState.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/Process.h"
#include "os/RuntimeFolder.h"

namespace etlkit {
namespace {

constexpr const char* kSuccess = "run qvg app success";
std::atomic<long long> g_waitLimitMs{10 * 60 * 1000};

CString FolderOf(const CString& path)
{
    const int cut = path.ReverseFind(L'/');
    return cut < 0 ? CString() : path.Left(cut + 1);
}

// The pictures of a model-less export: an empty scene drawn by SnapshotTool's painter at its two
// sizes, into the user's runtime folder. Every run writes the same bytes; each picture is drawn
// beside its name and renamed over it, so a run reading one while another writes sees it whole.
bool WriteBlankPictures(StHoopsAppOut& out, CString& message)
{
    const CString runtime = os::GetRuntimeFolder();
    const CString folder = runtime.IsEmpty() ? CString() : os::MakePrivateFolder(runtime + L"etlkit");
    if (folder.IsEmpty()) {
        message = L"无法创建三维应用信息目录";
        return false;
    }
    CString paths[2];
    for (int i = 0; i < 2; ++i) {
        const SnapshotPicture& p = kSnapshotPictures[i];
        paths[i] = folder + p.name;
        const std::string target = os::NativePath(paths[i]);
        const std::string drawn = target + "." + std::to_string(::getpid()) + ".part";
        std::error_code ec;
        if (!scene::RenderScenePng(scene::Scene(), drawn, p.width, p.height, scene::kViewSouthWestIso) ||
            (std::filesystem::rename(drawn, target, ec), ec)) {
            std::filesystem::remove(drawn, ec);
            message = L"三维应用信息生成失败";
            return false;
        }
    }
    out.strRegionSummary.Empty();
    out.strComponentDetail.Empty();
    out.strSmallPicture = paths[0];
    out.strLargePicture = paths[1];
    return true;
}

}  // namespace
}  // namespace etlkit

void SetSnapshotWaitLimit(std::chrono::milliseconds limit) { etlkit::g_waitLimitMs = limit.count(); }

bool RunHoopsQvgApp(const StHoopsAppIn& in, StHoopsAppOut& out, bool, bool, CString& message)
{
    using namespace etlkit;
    if (in.strGraphicsPath.IsEmpty()) return WriteBlankPictures(out, message);
    const CString program = SnapshotProgramPath();
    if (!os::PathExists(program)) {
        message = L"没有找到" + program;
        return false;
    }
    const CString folder = FolderOf(in.strGraphicsPath);
    const CString region = folder + L"comp.region", detail = folder + L"comp.componentdetail";
    // Summaries of an earlier run must not pass for this run's.
    os::DeleteFile(region);
    os::DeleteFile(detail);
    // The answer is the program's console, whole once the program closes it: it does so after its last
    // line, with its files written, and tears down after; its end is reaped aside.
    os::process::ProcessId pid = 0;
    int console = -1;
    os::process::StartLine line;
    line.args = {in.strServerInfo.GetString(), CString::Formatted(L"%d", in.nAgentId).GetString(),
                 in.strGraphicsPath.GetString()};
    line.console = true;
    // The program parked for this run (StartHoopsQvgAppAhead) takes the line, if there is one.
    if (!os::process::TakeAhead(program.GetString()).Go(line, pid, &console)) {
        message = L"无法启动" + program;
        return false;
    }
    std::string printed;
    if (!os::process::ReadConsole(console, int(g_waitLimitMs.load()), printed)) {
        os::process::Terminate(pid);
        message = L"三维应用信息生成超时";
        return false;
    }
    try {
        os::process::ReapAside(pid);
    } catch (const std::system_error&) {
        os::process::Wait(pid, -1);  // no thread to be had: its end is waited for here
    }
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

#include "HandOff.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "UpdaterConfig.h"
#include "os/MessageBus.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

namespace updater {

namespace {

// Built before they are copied into the blocks, as the design's static storage is.
UpdateInfo g_updateInfo{};
const std::array<unsigned char, kReservedBytes> g_reserved{};

void Say(const CString& text) { uikit::MessageBox(text, L"提示", uikit::MB_OK); }

}  // namespace

void PutInt32(UpdateInfo& info, std::size_t at, std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) info[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(u >> (8 * i));
}

std::int32_t GetInt32(const UpdateInfo& info, std::size_t at)
{
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(info[at + static_cast<std::size_t>(i)]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

void PutText(UpdateInfo& info, std::size_t at, std::size_t width, const std::string& gbk)
{
    std::size_t length = 0;
    // Whole characters only: a lead byte (0x81 or more) takes its trail byte with it.
    while (length < gbk.size()) {
        const std::size_t step = static_cast<unsigned char>(gbk[length]) >= 0x81 ? 2 : 1;
        if (length + step > width - 1 || length + step > gbk.size()) break;
        length += step;
    }
    std::memset(&info[at], 0, width);
    std::memcpy(&info[at], gbk.data(), length);
}

bool CFileMapping::Init(const CString& name, std::size_t size)
{
    m_name = name;
    bool existed = false;
    m_block = os::NamedMapping::Create(name, size, &existed);
    if (!m_block) {
        Say(CString::Formatted(L"[ERROR]: CreateFileMapping() failed in CFileMapping::Init(),Error code: %d.", errno));
        return false;
    }
    if (existed) Say(L"[INFO]: File mapping object has been created by other instance.");
    return true;
}

bool CFileMapping::Write(const void* bytes, std::size_t length)
{
    if (!m_block) {
        Say(L"[ERROR]: File mapping has not been inited in CFileMapping::Write!");
        return false;
    }
    std::memcpy(m_block->Data(), bytes, std::min(length, m_block->Size()));
    return true;
}

bool FillUpdateInfo(const UpdateInfo& source, UpdateInfo& filled)
{
    if (GetInt32(source, kFileSizeAt) == 0) {
        Say(L"DataInfo Missing");
        return false;
    }
    filled = source;
    filled[kMarkerAt] = 1;
    PutText(filled, kExeNameAt, 100, "KVXShell.exe");
    PutText(filled, kReserved1At, 400, "");
    PutText(filled, kReserved2At, 100, "");
    g_updateInfo = filled;
    return true;
}

bool WriteHandOffBlocks(CFileMapping& updateInfo, CFileMapping& reserved, const UpdateInfo& filled)
{
    const CString type = CUpdaterConfig::Get().GetClientType();
    if (!updateInfo.HasView() && !updateInfo.Init(type + L"_08001", kBlockBytes)) {
        Say(L"InitUpdateInfo failed!");
        return false;
    }
    if (!updateInfo.Write(filled.data(), filled.size())) {
        Say(L"WriteUpdateInfo failed!");
        return false;
    }
    if (!reserved.HasView() && !reserved.Init(type + L"_08002", kBlockBytes)) {
        Say(L"InitReservedInfo failed!");
        return false;
    }
    if (!reserved.Write(g_reserved.data(), g_reserved.size())) {
        Say(L"WriteReservedInfo failed!");
        return false;
    }
    return true;
}

bool StartLiveUpgrade(os::process::ProcessId& process, CFileMapping& updateInfo, CFileMapping& reserved,
                      const UpdateInfo& filled)
{
    // The launcher runs as a 64-bit process on a 64-bit system.
    const int bits = 64;
    if (!WriteHandOffBlocks(updateInfo, reserved, filled)) return false;
    const CString parameters =
        CString::Formatted(L"KVXShell.exe:%d:%s:%s:%d", static_cast<int>(os::process::CurrentId()), updateInfo.Name(),
                           reserved.Name(), bits);
    const CString program = CUpdaterConfig::Get().GetProgramFolder() + L"QVLiveUpgrade";
    if (!os::process::Start(program, {parameters}, process)) {
        Say(L"QVLiveUpgrade.exe startup failed");
        return false;
    }
    return WaitForUpgraderWindow();
}

bool WaitForUpgraderWindow()
{
    int polls = 0;
    for (;;) {
        if (os::bus::FindWindow(kUpgraderTitle)) return true;
        if (++polls > 80) {
            if (uikit::MessageBox(L"启动QVLiveUpgrade超时,是否继续等待?", L"提示",
                                  uikit::MB_YESNO | uikit::MB_ICONWARNING) != uikit::IDYES)
                return false;
            polls = 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

}  // namespace updater

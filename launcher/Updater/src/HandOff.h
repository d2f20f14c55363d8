#pragma once

// The hand-off to the live upgrader: two named blocks of 2198 bytes (client type + "_08001" with the
// 849-byte UpdateInfo, client type + "_08002" with 250 zero bytes), its command line, and the wait
// for its window.

#include <array>
#include <memory>
#include <string>

#include "os/CString.h"
#include "os/NamedMapping.h"
#include "os/Process.h"

namespace updater {

constexpr std::size_t kBlockBytes = 2198;
constexpr std::size_t kUpdateInfoBytes = 849;
constexpr std::size_t kReservedBytes = 250;
constexpr const wchar_t* kUpgraderTitle = L"登陆器升级";

using UpdateInfo = std::array<unsigned char, kUpdateInfoBytes>;

// Field offsets and widths of UpdateInfo.
enum : std::size_t {
    kMarkerAt = 0,
    kProductIdAt = 1,
    kExeNameAt = 5,
    kTitleAt = 105,
    kCurrentVersionAt = 205,
    kNewVersionAt = 225,
    kFileNameAt = 245,
    kReserved1At = 345,
    kReserved2At = 745,
    kFileSizeAt = 845,
};

void PutInt32(UpdateInfo& info, std::size_t at, std::int32_t value);
std::int32_t GetInt32(const UpdateInfo& info, std::size_t at);
// Writes GBK bytes zero-terminated into a field of `width` bytes; a longer text is cut at a
// character boundary.
void PutText(UpdateInfo& info, std::size_t at, std::size_t width, const std::string& gbk);

// One named block (the design's file mapping by name).
class CFileMapping {
public:
    bool Init(const CString& name, std::size_t size);
    bool Write(const void* bytes, std::size_t length);
    bool HasView() const { return m_block != nullptr; }
    const CString& Name() const { return m_name; }

private:
    CString m_name;
    std::unique_ptr<os::NamedMapping> m_block;
};

// Completes the source record into the block's content; false ("DataInfo Missing") for size 0.
bool FillUpdateInfo(const UpdateInfo& source, UpdateInfo& filled);
bool WriteHandOffBlocks(CFileMapping& updateInfo, CFileMapping& reserved, const UpdateInfo& filled);
// Starts program folder + "QVLiveUpgrade" with "KVXShell.exe:<pid>:<name1>:<name2>:64" and waits for
// its window.
bool StartLiveUpgrade(os::process::ProcessId& process, CFileMapping& updateInfo, CFileMapping& reserved,
                      const UpdateInfo& filled);
bool WaitForUpgraderWindow();

}  // namespace updater

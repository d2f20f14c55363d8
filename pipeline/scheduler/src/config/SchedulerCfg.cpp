#include "config/SchedulerCfg.h"

#include <cstdlib>
#include <cwchar>
#include <memory>
#include <mutex>

#include "Crunch/ProcessModule.h"
#include "config/SchedulerPath.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace conductor {

namespace {

// Outlives every static object of the library, as the folders do (SchedulerPath.cpp).
struct CfgPath {
    std::mutex lock;
    std::unique_ptr<CString> path;
};

CfgPath& TheCfgPath()
{
    static CfgPath* const cfg = new CfgPath;
    return *cfg;
}

// The design's buffer of the data version.
constexpr int kVersionBufferChars = 520;

}  // namespace

struct HeldSettings {
    CString path;
    os::ProfileSnapshot values;
};

namespace {

thread_local const HeldSettings* t_held = nullptr;

CString CfgString(const CString& section, const CString& key, const CString& defaultText, const CString& iniPath)
{
    if (t_held && t_held->path == iniPath) return t_held->values.GetString(section, key, defaultText);
    return os::GetPrivateProfileString(section, key, defaultText, iniPath);
}

}  // namespace

SettingsReadOnce::SettingsReadOnce(const CString& iniPath)
{
    if (t_held) return;
    m_held = std::make_unique<HeldSettings>(HeldSettings{iniPath, os::ProfileSnapshot(iniPath)});
    t_held = m_held.get();
}

SettingsReadOnce::~SettingsReadOnce()
{
    if (m_held) t_held = nullptr;
}

CString GetSchedulerCfgPath()
{
    CfgPath& cfg = TheCfgPath();
    std::lock_guard<std::mutex> hold(cfg.lock);
    if (!cfg.path) cfg.path = std::make_unique<CString>(GetSchedulerPath().GetConfigFile());
    return *cfg.path;
}

void ReleaseSchedulerCfgPath()
{
    CfgPath& cfg = TheCfgPath();
    std::lock_guard<std::mutex> hold(cfg.lock);
    cfg.path.reset();
}

int ReadCfgInt(const CString& section, const CString& key, const CString& defaultText, const CString& iniPath)
{
    const CString value = CfgString(section, key, defaultText, iniPath);
    return static_cast<int>(std::wcstol(value.GetString(), nullptr, 10));
}

std::string ReadCfgVersion(const CString& iniPath)
{
    return ToLocalText(CfgString(cfg::kScheduler, cfg::kVersion, cfg::kDefaultVersion, iniPath));
}

bool IsRemoteOpen(const CString& iniPath)
{
    return CfgString(cfg::kScheduler, cfg::kIsOpen, cfg::kRemoteOff, iniPath) == cfg::kRemoteOn;
}

std::string ReadBroadcastAddr(const CString& iniPath)
{
    return ToLocalText(CfgString(cfg::kSocket, cfg::kBroadcastAddr, cfg::kDefaultBroadcastAddr, iniPath));
}

std::string ReadLocalAddr(const CString& iniPath)
{
    return ToLocalText(CfgString(cfg::kSocket, cfg::kLocalAddr, L"", iniPath));
}

bool NamesBlockModule(int discipline, const CString& iniPath)
{
    const CString section = ModuleSection(discipline);
    return !section.IsEmpty() && !CfgString(section, ModuleKey(STAGE_BLOCK), L"", iniPath).IsEmpty();
}

int ReadTcpPort(const CString& iniPath)
{
    return ReadCfgInt(cfg::kSocket, cfg::kTcpPort, cfg::kDefaultTcpPort, iniPath);
}

int ReadBroadcastPort(const CString& iniPath)
{
    return ReadCfgInt(cfg::kSocket, cfg::kBroadcastPort, cfg::kDefaultBroadcastPort, iniPath);
}

int ReadOwnerLease(const CString& iniPath)
{
    return ReadCfgInt(cfg::kSocket, cfg::kOwnerLease, cfg::kDefaultOwnerLease, iniPath);
}

int ReadUdpPort(const CString& iniPath)
{
    return ReadCfgInt(cfg::kSocket, cfg::kUdpPort, cfg::kDefaultUdpPort, iniPath);
}

int ReadAskMaxNum(const CString& iniPath)
{
    return ReadCfgInt(cfg::kScheduler, cfg::kAskMaxNum, cfg::kDefaultAskMaxNum, iniPath);
}

int ReadIntervalTime(const CString& iniPath)
{
    return ReadCfgInt(cfg::kScheduler, cfg::kIntervalTime, cfg::kDefaultIntervalTime, iniPath);
}

CString ReadDataVersion(const CString& configDir)
{
    CString folder = configDir;
    if (!folder.IsEmpty() && folder.Right(1) != L"/") folder += L"/";
    return os::GetPrivateProfileString(L"QX", L"Version", CString(), folder + L"Version.ini", kVersionBufferChars);
}

std::string ToLocalText(const CString& text) { return os::text::ToGbk(text.GetString()); }

int TestWaitMs(int shippedMs)
{
    if (const char* value = std::getenv("KVX_TEST_CONDUCTOR_WAIT_MS"); value && *value) return std::atoi(value);
    return shippedMs;
}

}  // namespace conductor

#pragma once

#include <memory>
#include <string>

#include "os/CString.h"

// The scheduler's settings in "SchedulerCfg.ini" (and the data version in "Version.ini"), read
// where they are used; nothing is cached beyond a SettingsReadOnce and the scheduler never writes
// them. A number is the leading digits of its text, so a key present with an empty or non-numeric
// value gives 0, not the default.
namespace conductor {

struct HeldSettings;

// While one lives, the readers below called on this thread with `iniPath` take their values from one
// read of the file made when it was made (each value what the reader would have read then) instead
// of reading the file at every value: the making of the frame and its manager reads a dozen values
// in a row. One made inside another changes nothing; other threads and other files read as before.
class SettingsReadOnce {
public:
    explicit SettingsReadOnce(const CString& iniPath);
    ~SettingsReadOnce();
    SettingsReadOnce(const SettingsReadOnce&) = delete;
    SettingsReadOnce& operator=(const SettingsReadOnce&) = delete;

private:
    std::unique_ptr<HeldSettings> m_held;
};

namespace cfg {
inline constexpr const wchar_t* kSocket = L"SOCKET";
inline constexpr const wchar_t* kTcpPort = L"TCPPORT";
inline constexpr const wchar_t* kBroadcastPort = L"BROADCASTPORT";
inline constexpr const wchar_t* kUdpPort = L"UDPPORT";
inline constexpr const wchar_t* kScheduler = L"SCHEDULER";
inline constexpr const wchar_t* kIsOpen = L"ISOPEN";
inline constexpr const wchar_t* kAskMaxNum = L"ASKMAXNUM";
inline constexpr const wchar_t* kVersion = L"VERSION";
inline constexpr const wchar_t* kIntervalTime = L"INTERVALTIME";
// Two keys beside the shipped ones, so that schedulers on one machine can be told apart: the
// broadcast address of FIND and the address every sending socket binds to.
inline constexpr const wchar_t* kBroadcastAddr = L"BROADCASTADDR";
inline constexpr const wchar_t* kLocalAddr = L"LOCALADDR";
inline constexpr const wchar_t* kDefaultBroadcastAddr = L"255.255.255.255";
// How long an owner keeps this scheduler without a packet of its (seconds of SOCKET OWNERLEASE): a
// FIND alone never takes a scheduler for good.
inline constexpr const wchar_t* kOwnerLease = L"OWNERLEASE";
inline constexpr const wchar_t* kDefaultOwnerLease = L"300";

inline constexpr const wchar_t* kDefaultTcpPort = L"6661";
inline constexpr const wchar_t* kDefaultBroadcastPort = L"6662";
inline constexpr const wchar_t* kDefaultUdpPort = L"6663";
inline constexpr const wchar_t* kDefaultAskMaxNum = L"14";
inline constexpr const wchar_t* kDefaultIntervalTime = L"500";
inline constexpr const wchar_t* kDefaultVersion = L"1.1";
inline constexpr const wchar_t* kRemoteOn = L"是";
inline constexpr const wchar_t* kRemoteOff = L"否";
}  // namespace cfg

// The process-wide path of "SchedulerCfg.ini", fixed at its first use.
CString GetSchedulerCfgPath();
// Forgets it (the scheduler front does at its end).
void ReleaseSchedulerCfgPath();

// The value as a number: its text (defaultText when the file, section or key is missing), then
// its leading decimal digits, 0 when there are none.
int ReadCfgInt(const CString& section, const CString& key, const CString& defaultText, const CString& iniPath);
// VERSION of SCHEDULER as 8-bit text in the local code page.
std::string ReadCfgVersion(const CString& iniPath);
// Remote (cluster) scheduling is on exactly when ISOPEN is "是".
bool IsRemoteOpen(const CString& iniPath);

// The discipline's section names a module of the block stage (its BLOCK_PROCESS, as the worker reads
// it in its copy of the file): its packages can have blocks for more than one worker.
bool NamesBlockModule(int discipline, const CString& iniPath);

int ReadTcpPort(const CString& iniPath);
int ReadBroadcastPort(const CString& iniPath);
int ReadUdpPort(const CString& iniPath);
int ReadAskMaxNum(const CString& iniPath);
int ReadIntervalTime(const CString& iniPath);
int ReadOwnerLease(const CString& iniPath);
// BROADCASTADDR of SOCKET (default 255.255.255.255), LOCALADDR of SOCKET (default empty: the host
// name's first IPv4 address), as 8-bit text.
std::string ReadBroadcastAddr(const CString& iniPath);
std::string ReadLocalAddr(const CString& iniPath);

// The data version of the extraction results: [QX] Version of "Version.ini" in the configuration
// folder, empty when missing.
CString ReadDataVersion(const CString& configDir);

// A wait of the scheduler: `shippedMs`, or KVX_TEST_CONDUCTOR_WAIT_MS when set (tests shorten the
// workers' connect wait and Exit's wait with it).
int TestWaitMs(int shippedMs);

// Wide text as 8-bit text in the local code page (GBK); empty when it cannot be converted.
std::string ToLocalText(const CString& text);

}  // namespace conductor

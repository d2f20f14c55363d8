#include "CommonKit/HardwareCode.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "CommonKit/Digest.h"

namespace TKVX_TOOLBOX {
namespace {

namespace fs = std::filesystem;

// The design visits \\.\PhysicalDrive0 to 15.
constexpr size_t kMaxDisks = 16;

// Kinds of block device that are physical disks: SCSI/SATA, IDE, virtio, Xen, NVMe, eMMC.
bool IsDiskName(const std::string& name)
{
    for (const char* prefix : {"sd", "hd", "vd", "xvd", "nvme", "mmcblk"}) {
        if (name.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

std::string ReadSmallFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::string();
    std::string s;
    s.resize(4096);
    in.read(s.data(), static_cast<std::streamsize>(s.size()));
    s.resize(static_cast<size_t>(in.gcount()));
    return s;
}

// Text up to the first zero byte or line end, blanks trimmed at both ends.
std::string CleanText(std::string s)
{
    size_t end = s.find_first_of(std::string("\0\n", 2));
    if (end != std::string::npos) s.resize(end);
    const char* blanks = " \t\r";
    size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    size_t last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

// The unit serial number page (SCSI VPD 0x80): a 4-byte header, then the serial.
std::string SerialFromVpd80(const std::string& page)
{
    if (page.size() < 4) return std::string();
    size_t length = static_cast<unsigned char>(page[3]);
    return page.substr(4, std::min(length, page.size() - 4));
}

}  // namespace

CDiskIDInfo::CDiskIDInfo(std::string sysfsRoot, std::string machineIdFile)
    : m_root(std::move(sysfsRoot)), m_machineIdFile(std::move(machineIdFile))
{}
CDiskIDInfo::~CDiskIDInfo() = default;

std::vector<CString> CDiskIDInfo::ReadDiskIds() const
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(m_root) / "block", ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (IsDiskName(name)) names.push_back(name);
    }
    // sda before sdb before sdaa: shorter names first, then by name.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });

    std::vector<CString> ids;
    bool anySerial = false;
    size_t visited = 0;
    for (const std::string& name : names) {
        if (visited++ == kMaxDisks) break;
        const fs::path block = fs::path(m_root) / "block" / name;
        // The device's place in the bus tree tells a USB disk from a fixed one.
        const std::string where = fs::weakly_canonical(block, ec).string();
        if (where.find("/usb") != std::string::npos) continue;
        const fs::path device = block / "device";
        std::string model = CleanText(ReadSmallFile(device / "model"));
        std::string serial = CleanText(ReadSmallFile(device / "serial"));
        if (serial.empty()) serial = CleanText(ReadSmallFile(block / "serial"));
        if (serial.empty()) serial = CleanText(SerialFromVpd80(ReadSmallFile(device / "vpd_pg80")));
        if (model.empty() && serial.empty()) continue;
        anySerial = anySerial || !serial.empty();
        ids.push_back(CString(model + "-" + serial));
    }
    // Without a disk serial (virtual machines, containers) every computer with the same processor
    // and disk model would get the same code: the installation's machine id tells them apart.
    if (!anySerial) {
        const std::string machineId = CleanText(ReadSmallFile(m_machineIdFile));
        if (!machineId.empty()) return {CString(machineId)};
    }
    if (ids.empty()) ids.emplace_back();
    return ids;
}

CHardwareInfo::~CHardwareInfo() = default;

CString CHardwareInfo::GetProcessorText()
{
    unsigned int vendor[3] = {0, 0, 0};
    unsigned int signature = 0, features = 0, serialHigh = 0, serialLow = 0;
#if defined(__x86_64__) || defined(__i386__)
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    unsigned int maxLeaf = __get_cpuid_max(0, nullptr);
    __cpuid(0, eax, ebx, ecx, edx);
    vendor[0] = ebx;
    vendor[1] = edx;
    vendor[2] = ecx;
    if (maxLeaf >= 1) {
        __cpuid(1, eax, ebx, ecx, edx);
        signature = eax;
        features = edx;
    }
    if (maxLeaf >= 3) {
        __cpuid(3, eax, ebx, ecx, edx);
        serialHigh = edx;
        serialLow = ecx;
    }
#endif
    std::string vendorText(reinterpret_cast<const char*>(vendor), sizeof vendor);
    vendorText.resize(vendorText.find('\0') == std::string::npos ? vendorText.size() : vendorText.find('\0'));
    CString text;
    text.Format(L"%s-%08X-%08X-%08X%08X", CString(vendorText), signature, features, serialHigh, serialLow);
    return text;
}

CString CHardwareInfo::MakeMachineCode(const CString& processorText, const std::vector<CString>& diskIds)
{
    CString code;
    for (size_t i = 0; i < diskIds.size(); ++i) {
        CString digest;
        Md5EnCode(processorText + diskIds[i], digest);
        if (i > 0) code += L"-";
        code += digest;
    }
    return code;
}

int GetHardwareCode(CString& strCode, bool& bFlag)
{
    // Read once per process, also when several threads ask first at the same time.
    static std::once_flag once;
    static CString processorText;
    static std::vector<CString> diskIds;
    std::call_once(once, [] {
        processorText = CHardwareInfo::GetProcessorText();
        diskIds = CDiskIDInfo().ReadDiskIds();
    });
    strCode = CHardwareInfo::MakeMachineCode(processorText, diskIds);
    bFlag = true;
    return 1;
}

}  // namespace TKVX_TOOLBOX

#pragma once

#include <string>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// The machine code: identifies the computer by its processor and its fixed disks (or, where no disk
// has a serial number, the installation's machine id).
namespace TKVX_TOOLBOX {

// For each disk identifier D, the MD5 of the processor text followed by D; the digests joined
// with "-" (32 digits for one disk, 65 characters for two, ...). Processor text and disk list are
// read once per process, so the code stays the same while the process runs. Sets bFlag to true
// and returns 1; it does not fail.
KVX_API int GetHardwareCode(CString& strCode, bool& bFlag);

// Visits the fixed disks through sysfs, read-only: whole disks under <root>/block in name order
// (at most 16), skipping disks on a USB bus, software RAID and devices that are not disks.
class KVX_API CDiskIDInfo {
public:
    explicit CDiskIDInfo(std::string sysfsRoot = "/sys", std::string machineIdFile = "/etc/machine-id");
    virtual ~CDiskIDInfo();

    // "model-serial" of each disk that reports a model or a serial number, in visiting order. When
    // no disk reports a serial number (virtual machines, containers), the machine id of the
    // installation alone is the identifier; without one the disks found, or one empty identifier
    // when there is none.
    std::vector<CString> ReadDiskIds() const;

private:
    std::string m_root;
    std::string m_machineIdFile;
};

// Assembles the machine code from the processor identification and the disk identifiers.
class KVX_API CHardwareInfo {
public:
    virtual ~CHardwareInfo();

    // "vendor-signature-features-serial": the 12-character vendor text of leaf 0, EAX and EDX of
    // leaf 1 as %08X, EDX and ECX of leaf 3 as %08X%08X.
    static CString GetProcessorText();
    static CString MakeMachineCode(const CString& processorText, const std::vector<CString>& diskIds);
};

}  // namespace TKVX_TOOLBOX

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "CommonKit/Digest.h"
#include "CommonKit/HardwareCode.h"
#include "TestKit/OwnProcess.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"

namespace {

namespace fs = std::filesystem;
using TKVX_TOOLBOX::CDiskIDInfo;
using TKVX_TOOLBOX::CHardwareInfo;

// A fake sysfs: each disk lives under devices/ at the bus path given, block/<name> links to it.
class FakeSysfs {
public:
    FakeSysfs() : m_root(m_folder.Path().substr(0, m_folder.Path().size() - 1))
    {
        fs::create_directories(m_root / "block");
    }

    fs::path AddDisk(const std::string& name, const std::string& busPath)
    {
        fs::path dev = m_root / "devices" / busPath / "block" / name;
        fs::create_directories(dev / "device");
        fs::create_directory_symlink(fs::relative(dev, m_root / "block"), m_root / "block" / name);
        return dev;
    }
    static void Put(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

    std::string Root() const { return m_root.string(); }
    // Where the disk visit looks for the machine id; absent until written.
    std::string MachineIdFile() const { return (m_root / "machine-id").string(); }
    std::vector<CString> DiskIds() const { return CDiskIDInfo(Root(), MachineIdFile()).ReadDiskIds(); }

private:
    TestKit::TempFolder m_folder{"sysfs"};  // removed after everything of the tree
    fs::path m_root;
};

TEST(HardwareCodeTest, DiskIdsJoinModelAndSerialAndSkipUsbAndNonDisks)
{
    FakeSysfs sys;
    fs::path sda = sys.AddDisk("sda", "pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0");
    FakeSysfs::Put(sda / "device" / "model", "  WDC WD10EZEX  \n");
    FakeSysfs::Put(sda / "device" / "vpd_pg80", std::string("\0\x80\0\x0a", 4) + "  WD-12345xx");
    fs::path usb = sys.AddDisk("sdb", "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0");
    FakeSysfs::Put(usb / "device" / "model", "Flash Disk\n");
    FakeSysfs::Put(usb / "device" / "serial", "USB1\n");
    fs::path nvme = sys.AddDisk("nvme0n1", "pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0");
    FakeSysfs::Put(nvme / "device" / "model", "Samsung SSD 970\n");
    FakeSysfs::Put(nvme / "device" / "serial", "S46\n");
    fs::path vda = sys.AddDisk("vda", "pci0000:00/0000:00:02.0/virtio1");
    FakeSysfs::Put(vda / "serial", "vol-1\n");
    sys.AddDisk("vdb", "pci0000:00/0000:00:03.0/virtio2");  // neither model nor serial
    fs::path loop = sys.AddDisk("loop0", "virtual");
    FakeSysfs::Put(loop / "device" / "model", "loop\n");
    fs::path md = sys.AddDisk("md0", "virtual");
    FakeSysfs::Put(md / "device" / "model", "raid\n");

    // With a serial number found, the machine id plays no part.
    FakeSysfs::Put(sys.MachineIdFile(), "0123456789abcdef0123456789abcdef\n");
    std::vector<CString> ids = sys.DiskIds();
    // Visited by name: sda, sdb, vda, vdb, then nvme0n1.
    EXPECT_EQ(ids, (std::vector<CString>{L"WDC WD10EZEX-WD-12345", L"-vol-1", L"Samsung SSD 970-S46"}));
}

TEST(HardwareCodeTest, NoDiskGivesOneEmptyIdentifier)
{
    FakeSysfs sys;
    EXPECT_EQ(sys.DiskIds(), std::vector<CString>{CString()});
    EXPECT_EQ(CDiskIDInfo("/nonexistent-sysfs", sys.MachineIdFile()).ReadDiskIds(), std::vector<CString>{CString()});
    fs::path only = sys.AddDisk("sda", "pci0000:00/usb1/1-1/host0");
    FakeSysfs::Put(only / "device" / "model", "Stick\n");
    EXPECT_EQ(sys.DiskIds(), std::vector<CString>{CString()});
}

// Virtual machines and containers have disks without serial numbers (or none): two of them with
// the same processor would share a code, so the installation's machine id stands in for the disks.
TEST(HardwareCodeTest, WithoutADiskSerialTheMachineIdIsTheIdentifier)
{
    const char* id = "4c4c4544004d3510804bb4c04f4e3332";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> disks;  // name, model (no serials)
        const char* machineId;                                   // nullptr: no file
        std::vector<CString> ids;
    } const cases[] = {
        {"container", {}, id, {CString(id)}},
        {"virtual disk", {{"sda", "QEMU HARDDISK"}}, id, {CString(id)}},
        {"no machine id", {{"sda", "QEMU HARDDISK"}}, nullptr, {L"QEMU HARDDISK-"}},
        {"empty machine id", {}, "", {CString()}},
    };
    for (const Case& c : cases) {
        FakeSysfs sys;
        for (const auto& [name, model] : c.disks)
            FakeSysfs::Put(sys.AddDisk(name, "pci0000:00/0000:00:01.1/ata1/host0") / "device" / "model", model + "\n");
        if (c.machineId) FakeSysfs::Put(sys.MachineIdFile(), std::string(c.machineId) + "\n");
        EXPECT_EQ(sys.DiskIds(), c.ids) << c.what;
    }
}

TEST(HardwareCodeTest, MachineCodeShapeForZeroOneAndTwoDisks)
{
    const CString cpu = L"GenuineIntel-000906EA-BFEBFBFF-0000000000000000";
    CString cpuOnly;
    TKVX_TOOLBOX::Md5EnCode(cpu, cpuOnly);
    EXPECT_EQ(CHardwareInfo::MakeMachineCode(cpu, {CString()}), cpuOnly);

    CString first, second;
    TKVX_TOOLBOX::Md5EnCode(cpu + L"M-S1", first);
    TKVX_TOOLBOX::Md5EnCode(cpu + L"-S2", second);
    EXPECT_EQ(CHardwareInfo::MakeMachineCode(cpu, {L"M-S1"}), first);
    CString two = CHardwareInfo::MakeMachineCode(cpu, {L"M-S1", L"-S2"});
    EXPECT_EQ(two.GetLength(), 65);
    EXPECT_EQ(two, first + L"-" + second);
}

TEST(HardwareCodeTest, ProcessorTextAndMachineCodeOfThisComputer)
{
    const std::string cpu = os::text::ToUtf8(CHardwareInfo::GetProcessorText());
    EXPECT_TRUE(std::regex_match(cpu, std::regex(".{1,12}-[0-9A-F]{8}-[0-9A-F]{8}-[0-9A-F]{16}"))) << cpu;

    CString code, again;
    bool flag = false;
    EXPECT_EQ(TKVX_TOOLBOX::GetHardwareCode(code, flag), 1);
    EXPECT_TRUE(flag);
    EXPECT_TRUE(std::regex_match(os::text::ToUtf8(code), std::regex("[0-9a-f]{32}(-[0-9a-f]{32})*")))
        << os::text::ToUtf8(code);
    TKVX_TOOLBOX::GetHardwareCode(again, flag);
    EXPECT_EQ(code, again);
}

// Whether this process may have a mount namespace of its own (root, or a container that allows
// it): tried in a child, which leaves nothing mounted behind.
bool MayMountPrivately()
{
    const pid_t child = ::fork();
    if (child == 0)
        _exit(::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                      ::mount("none", "/sys/block", "tmpfs", 0, nullptr) == 0
                  ? 0
                  : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The machine code is made once per process: disks that come and go while a program runs do not
// change it. A child plays the change in a mount namespace of its own: no disks in /sys/block and
// another machine id over /etc/machine-id.
TEST(HardwareCodeTest, DisksThatChangeWhileTheProgramRunsLeaveItsMachineCode)
{
    if (!MayMountPrivately()) GTEST_SKIP() << "no mount namespace of the test's own here";
    TestKit::ExpectPassesInAProcessOfItsOwn([] {
        CString before;
        bool flag = false;
        ASSERT_EQ(TKVX_TOOLBOX::GetHardwareCode(before, flag), 1);
        const std::vector<CString> disks = CDiskIDInfo().ReadDiskIds();

        TestKit::TempFolder folder("kvx-machine-id");
        const std::string otherId = folder.Path() + "machine-id";
        std::ofstream(otherId) << "0123456789abcdef0123456789abcdef\n";
        ASSERT_EQ(::unshare(CLONE_NEWNS), 0);
        ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
        ASSERT_EQ(::mount("none", "/sys/block", "tmpfs", 0, nullptr), 0);
        if (fs::exists("/etc/machine-id")) {
            ASSERT_EQ(::mount(otherId.c_str(), "/etc/machine-id", nullptr, MS_BIND, nullptr), 0);
        }
        ASSERT_NE(CDiskIDInfo().ReadDiskIds(), disks) << "the disks seen have changed";

        CString after;
        ASSERT_EQ(TKVX_TOOLBOX::GetHardwareCode(after, flag), 1);
        EXPECT_EQ(after, before);
    });
}

}  // namespace

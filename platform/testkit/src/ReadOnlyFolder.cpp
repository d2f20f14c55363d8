/*
 * Keeps a folder unwritable for the object's life, even for root: the constructor clears the write
 * bits and drops the capabilities that override them, and the destructor puts both back.
 * Capabilities belong to a thread, so construct and destroy on the same one.
 */
#include "TestKit/ReadOnlyFolder.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace TestKit {
namespace {

bool GetCaps(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool SetCaps(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};  // 0: this thread
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(std::string folder) : folder_(std::move(folder))
{
    struct stat st;
    if (::stat(folder_.c_str(), &st) == 0) mode_ = st.st_mode & 07777;
    ::chmod(folder_.c_str(), 0555);
    __user_cap_data_struct data[2];
    if (!GetCaps(data)) return;
    effective_[0] = data[0].effective;
    effective_[1] = data[1].effective;
    const unsigned overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
    if (!(data[0].effective & overrides)) return;
    // Only the effective set shrinks; the permitted set keeps the bits, which lets the destructor
    // raise them again.
    data[0].effective &= ~overrides;
    dropped_ = SetCaps(data);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // Capabilities come back before the chmod, which needs CAP_FOWNER when another user owns the
    // folder.
    if (dropped_) {
        __user_cap_data_struct data[2];
        if (GetCaps(data)) {
            data[0].effective = effective_[0];
            data[1].effective = effective_[1];
            SetCaps(data);
        }
    }
    ::chmod(folder_.c_str(), mode_ ? mode_ : 0755);
}

}  // namespace TestKit

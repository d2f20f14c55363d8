/*
 * Writes a whole file through the OS layer and, on failure, builds a readable reason: the system's
 * error text, replaced by a plainer one when stat shows a non-regular or read-only target.
 */
#include "FileOut.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "os/Files.h"
#include "os/TextCodec.h"

namespace report::detail {

bool ReplaceFile(const std::string& path, const std::string& bytes, std::string& error)
{
    errno = 0;
    if (os::WriteFile(CString(os::text::FromUtf8(path)), bytes)) return true;
    std::string reason = errno ? std::strerror(errno) : "the file cannot be replaced";
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) reason = "not a file";
        else if (!(st.st_mode & S_IWUSR)) reason = "the file is read-only";
    }
    error = "cannot write " + path + ": " + reason;
    return false;
}

}  // namespace report::detail

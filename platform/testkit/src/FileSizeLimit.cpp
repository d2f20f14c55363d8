/*
 * Runs a write in a forked child with a lowered file size limit, so the caller's own limit stays
 * untouched; the answer returns as the child's exit status.
 */
#include "TestKit/FileSizeLimit.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestKit {

int RunUnderFileSizeLimit(std::size_t limitBytes, const std::function<bool()>& write)
{
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // SIGXFSZ is ignored by now, so a write past the limit fails with EFBIG instead of killing
        // the child.
        const rlimit limit{limitBytes, limitBytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
        ::_exit(write() ? 1 : 0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1) return -1;
    return WEXITSTATUS(status);
}

}  // namespace TestKit

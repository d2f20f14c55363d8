#include "TestKit/OpenStdin.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

namespace TestKit {
namespace {

// Moves `fd` onto `target`, keeping a copy of what `target` was; the destructor puts it back.
class Redirect {
public:
    Redirect(int fd, int target) : target_(target), saved_(::fcntl(target, F_DUPFD_CLOEXEC, 3))
    {
        if (saved_ < 0 || ::dup2(fd, target) < 0) std::abort();  // a test cannot go on without its streams
    }
    ~Redirect()
    {
        ::dup2(saved_, target_);
        ::close(saved_);
    }
    Redirect(const Redirect&) = delete;
    Redirect& operator=(const Redirect&) = delete;

private:
    int target_;
    int saved_;
};

std::string ReadAll(int fd)
{
    std::string bytes;
    ::lseek(fd, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
}

}  // namespace

StdioUse RunWithOpenStdin(const std::function<void()>& call, std::chrono::milliseconds patience)
{
    int in[2];
    if (::pipe2(in, O_CLOEXEC) != 0) std::abort();
    std::FILE* out = std::tmpfile();
    if (!out) std::abort();
    std::fflush(stdout);
    StdioUse use;
    {
        const Redirect input(in[0], STDIN_FILENO);
        const Redirect output(::fileno(out), STDOUT_FILENO);
        ::close(in[0]);
        std::packaged_task<void()> task(call);
        std::future<void> done = task.get_future();
        std::thread runner(std::move(task));
        use.waitedOnStdin = done.wait_for(patience) != std::future_status::ready;
        ::close(in[1]);  // the end of input: a call still reading returns now
        runner.join();
        std::fflush(stdout);
        done.get();  // an exception of the call goes on to the test
    }
    use.written = ReadAll(::fileno(out));
    std::fclose(out);
    return use;
}

}  // namespace TestKit

// The look-ups of the message bus: the window files of the bus folder, read and checked against a
// connection to each window (README, "The message bus").
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "BusSender.h"
#include "os/MessageBus.h"
#include "os/TextCodec.h"

namespace os::bus {
namespace detail {
namespace {

bool TitleMatches(const CString& title, const CString& wanted, TitleMatch match)
{
    switch (match) {
    case TitleMatch::Exact: return title == wanted;
    case TitleMatch::IgnoreCase: return title.CompareNoCase(wanted) == 0;
    case TitleMatch::Contains: return title.Find(wanted) >= 0;
    }
    return false;
}

// The window files of the bus folder: (base path, visible, title), ordered by address.
struct WindowFile {
    std::string base;
    bool visible = false;
    CString title;
};

// A window whose process has ended leaves its files behind; they go when found.
void RemoveIfStale(const std::string& base)
{
    const std::string name = base.substr(base.rfind('/') + 1);
    const int pid = std::atoi(name.c_str());
    if (pid <= 0 || (::kill(pid, 0) != 0 && errno == ESRCH)) {
        ::unlink((base + ".sock").c_str());
        ::unlink((base + ".win").c_str());
    }
}

std::vector<WindowFile> ReadWindowFiles()
{
    std::vector<WindowFile> out;
    const std::string folder = BusFolder();
    if (folder.empty()) return out;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return out;
    std::vector<std::string> lone;  // sockets without a window file: a process that ended in between
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".sock") == 0) {
            const std::string base = folder + name.substr(0, name.size() - 5);
            if (::access((base + ".win").c_str(), F_OK) != 0) lone.push_back(base);
            continue;
        }
        if (name.size() < 5 || name.compare(name.size() - 4, 4, ".win") != 0) continue;
        WindowFile f;
        f.base = folder + name.substr(0, name.size() - 4);
        const int fd = ::open((folder + name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        std::string text(kMaxTitleBytes + 3, '\0');
        const ssize_t n = ::read(fd, text.data(), text.size());
        ::close(fd);
        if (n < 2 || text[1] != '\n') continue;
        text.resize(static_cast<std::size_t>(n));
        f.visible = text[0] == '1';
        f.title = text::FromUtf8(std::string_view(text).substr(2));
        out.push_back(std::move(f));
    }
    ::closedir(dir);
    for (const std::string& base : lone) RemoveIfStale(base);
    std::sort(out.begin(), out.end(), [](const WindowFile& a, const WindowFile& b) { return a.base < b.base; });
    return out;
}

std::vector<WindowRef> Find(const CString& title, TitleMatch match, bool hiddenToo, bool firstOnly)
{
    std::vector<WindowRef> found;
    for (const WindowFile& f : ReadWindowFiles()) {
        if ((!f.visible && !hiddenToo) || !TitleMatches(f.title, title, match)) continue;
        WindowRef ref;
        ref.address = f.base + ".sock";
        ref.title = f.title;
        ref.visible = f.visible;
        SendStatus status;
        ucred cred{};
        const int fd = Connect(ref.address, status, Clock::now() + std::chrono::milliseconds(kSendTimeoutMs), &cred);
        if (fd < 0) {
            if (status == SendStatus::NoWindow) RemoveIfStale(f.base);
            continue;
        }
        ref.pid = cred.pid;
        ref.programFolder = ProgramFolderOf(cred.pid);
        GiveBack(ref.address, {fd, 0});  // the send that usually follows takes it
        found.push_back(std::move(ref));
        if (firstOnly) break;
    }
    return found;
}

}  // namespace
}  // namespace detail

std::vector<WindowRef> FindWindows(const CString& title, TitleMatch match)
{
    return detail::Find(title, match, false, false);
}

std::optional<WindowRef> FindWindow(const CString& title)
{
    std::vector<WindowRef> found = detail::Find(title, TitleMatch::Exact, true, true);
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
}

std::vector<WindowRef> EnumWindows() { return FindWindows(CString(), TitleMatch::Contains); }

}  // namespace os::bus

#include "os/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#include "os/AppendingFile.h"
#include "os/TextCodec.h"

namespace os {
namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

bool LStat(const CString& path, struct stat& st) { return ::lstat(NativePath(path).c_str(), &st) == 0; }

bool StatReadOnly(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

bool HasWildcards(std::wstring_view s) { return s.find_first_of(L"*?") != std::wstring_view::npos; }

// Glob match of * and ? without case.
bool MatchNoCase(std::wstring_view pattern, std::wstring_view name)
{
    size_t p = 0, n = 0, starP = std::wstring_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == L'?' || text::ToLower(pattern[p]) == text::ToLower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::wstring_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    return p == pattern.size();
}

// The Windows search treats "*.*" as "everything" and lets "name.*" match "name" without a dot.
bool MatchesSearch(std::wstring_view pattern, std::wstring_view name)
{
    if (pattern == std::wstring_view(L"*") || pattern == std::wstring_view(L"*.*")) return true;
    if (MatchNoCase(pattern, name)) return true;
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == std::wstring_view(L".*") &&
        name.find(L'.') == std::wstring_view::npos)
        return MatchNoCase(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

// The design's file system lists names in upper-case order ('_' after the letters).
bool ListedBefore(const CString& a, const CString& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const wchar_t x = text::ToUpper(a[i]);
        const wchar_t y = text::ToUpper(b[i]);
        if (x != y) return x < y;
    }
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

FindEntry EntryFor(const CString& name, const struct stat& st)
{
    FindEntry e;
    e.name = name;
    e.isLink = S_ISLNK(st.st_mode);
    e.isDirectory = S_ISDIR(st.st_mode);
    e.readOnly = StatReadOnly(st);
    e.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    return e;
}

CString StripTrailingSlashes(const CString& path)
{
    CString p = path;
    while (p.GetLength() > 1 && p.back() == L'/') p.pop_back();
    return p;
}

// Opens a regular file for reading; -1 for anything else. The open does not wait: a named pipe
// would otherwise block until some writer came.
int OpenFileForReading(const std::string& native, struct stat& st)
{
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool WriteAll(int fd, std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The pieces one after the other, gathered into as few writes as IOV_MAX allows (a short write resumes
// inside its piece).
bool WriteAllPieces(int fd, const std::vector<std::string_view>& pieces)
{
    std::vector<iovec> left;
    left.reserve(pieces.size());
    for (std::string_view piece : pieces)
        if (!piece.empty()) left.push_back({const_cast<char*>(piece.data()), piece.size()});
    for (size_t at = 0; at < left.size();) {
        const int count = static_cast<int>(std::min<size_t>(left.size() - at, IOV_MAX));
        ssize_t n = ::writev(fd, left.data() + at, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (; at < left.size() && static_cast<size_t>(n) >= left[at].iov_len; ++at) n -= left[at].iov_len;
        if (n > 0) {
            left[at].iov_base = static_cast<char*>(left[at].iov_base) + n;
            left[at].iov_len -= static_cast<size_t>(n);
        }
    }
    return true;
}

bool CopyBytes(int in, int out)
{
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!WriteAll(out, std::string_view(buf, static_cast<size_t>(n)))) return false;
    }
}

// Opens a new file beside `target` (same folder, so a rename can replace the target), with `mode`
// less the umask. -1 on failure.
int CreateBeside(const std::string& target, mode_t mode, std::string& path)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = target + ".save-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;  // EEXIST: left by a crashed process of the same id
    }
    return -1;
}

// Replaces the content of `target` as a whole: `fill` writes the new content into a new file
// beside it, which is flushed to disk (unless `flush` is false) and renamed over the target only
// when everything went well, so a write that fails half-way (full disk, size limit, a killed
// process) leaves the old file as it was and nothing beside it. A link is followed: the file it
// points at is replaced. The new file takes `mode` when given, else the old file's mode, else 0666
// less the umask. An existing target that is not a regular file or is read-only is refused.
bool ReplaceWhole(std::string target, std::optional<mode_t> mode, const std::function<bool(int fd)>& fill,
                  bool flush = true)
{
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = ::realpath(target.c_str(), nullptr);
        if (real) {
            target = real;
            ::free(real);
        }
    }
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || StatReadOnly(st)) return false;
        if (!mode) mode = st.st_mode & 07777;
    }
    std::string writePath;
    const int fd = CreateBeside(target, mode ? *mode & 0777 : 0666, writePath);
    if (fd < 0) return false;
    bool ok = (!mode || ::fchmod(fd, *mode) == 0) && fill(fd) && (!flush || ::fsync(fd) == 0);
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(writePath.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) ::unlink(writePath.c_str());
    return ok;
}

// A copy keeps the source's permission bits, writable by its owner while it is written.
mode_t CopyMode(const struct stat& source) { return (source.st_mode & 0777) | S_IWUSR; }

// A copy of the open source `in` that replaces `target` as ReplaceWhole does; a copy onto the
// source itself is refused.
bool ReplaceByCopy(int in, const struct stat& source, const std::string& target, bool flush)
{
    struct stat tst;
    if (::stat(target.c_str(), &tst) == 0 && tst.st_dev == source.st_dev && tst.st_ino == source.st_ino) return false;
    return ReplaceWhole(
        target, CopyMode(source), [in](int out) { return CopyBytes(in, out); }, flush);
}

// Empties the folder open as `dirFd` (whose path is `path`, for the callback) without following
// links. Returns true when every entry went.
bool EmptyFolderAt(int dirFd, const CString& path, const std::function<void(const CString&)>& beforeDelete)
{
    const int listFd = ::dup(dirFd);
    if (listFd < 0) return false;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return false;
    }
    std::vector<std::string> names;
    while (dirent* d = ::readdir(dir)) {
        const std::string name = d->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);

    bool all = true;
    for (const auto& name : names) {
        struct stat st;
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            all = false;
            continue;
        }
        const CString full = path + L"/" + FromNativePath(name);
        if (S_ISDIR(st.st_mode)) {
            const int sub = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) {
                all = false;
                continue;
            }
            ::fchmod(sub, st.st_mode | S_IRWXU);
            const bool emptied = EmptyFolderAt(sub, full, beforeDelete);
            ::close(sub);
            if (!emptied || ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) != 0) all = false;
        } else {
            if (beforeDelete && !S_ISLNK(st.st_mode)) beforeDelete(full);
            // Links have no attributes of their own to reset; chmod would follow them.
            if (!S_ISLNK(st.st_mode)) ::fchmodat(dirFd, name.c_str(), st.st_mode | S_IWUSR, 0);
            if (::unlinkat(dirFd, name.c_str(), 0) != 0) all = false;
        }
    }
    return all;
}

}  // namespace

std::string NativePath(std::wstring_view path) { return text::ToUtf8(path); }
CString FromNativePath(std::string_view path) { return CString(text::FromUtf8(path)); }

bool PathExists(const CString& path)
{
    struct stat st;
    return !path.IsEmpty() && LStat(StripTrailingSlashes(path), st);
}

bool IsDirectory(const CString& path)
{
    struct stat st;
    return !path.IsEmpty() && ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

uint32_t GetFileAttributes(const CString& path)
{
    struct stat st;
    if (path.IsEmpty() || ::stat(NativePath(path).c_str(), &st) != 0) return kInvalidAttributes;
    uint32_t a = 0;
    if (S_ISDIR(st.st_mode)) a |= kAttrDirectory;
    if (StatReadOnly(st)) a |= kAttrReadOnly;
    return a == 0 ? static_cast<uint32_t>(kAttrNormal) : a;
}

bool SetFileAttributes(const CString& path, uint32_t attributes)
{
    struct stat st;
    const std::string native = NativePath(path);
    if (path.IsEmpty() || ::stat(native.c_str(), &st) != 0) return false;
    mode_t mode = st.st_mode & 07777;
    if (attributes & kAttrReadOnly) mode &= ~kWriteBits;
    else mode |= S_IWUSR;
    return mode == (st.st_mode & 07777) || ::chmod(native.c_str(), mode) == 0;
}

bool IsReadOnly(const CString& path)
{
    const uint32_t a = GetFileAttributes(path);
    return a != kInvalidAttributes && (a & kAttrReadOnly);
}

std::vector<FindEntry> FindFiles(const CString& pattern)
{
    std::vector<FindEntry> out;
    if (pattern.IsEmpty()) return out;
    const CString path = StripTrailingSlashes(pattern);
    const int slash = path.ReverseFind(L'/');
    const CString folder = slash >= 0 ? path.Left(slash + 1) : CString(L"./");
    const CString last = slash >= 0 ? path.Mid(slash + 1) : path;
    if (HasWildcards(folder)) return out;

    if (!HasWildcards(last)) {
        struct stat st;
        if (last != L"." && last != L".." && LStat(path, st)) out.push_back(EntryFor(last, st));
        return out;
    }
    const std::string nativeFolder = NativePath(folder);
    DIR* dir = ::opendir(nativeFolder.c_str());
    if (!dir) return out;
    while (dirent* d = ::readdir(dir)) {
        const std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        const CString wide = FromNativePath(name);
        if (!MatchesSearch(last, wide)) continue;
        struct stat st;
        if (::lstat((nativeFolder + name).c_str(), &st) != 0) continue;
        out.push_back(EntryFor(wide, st));
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end(),
              [](const FindEntry& a, const FindEntry& b) { return ListedBefore(a.name, b.name); });
    return out;
}

std::vector<CString> FindFileNames(const CString& folder)
{
    std::vector<CString> out;
    DIR* dir = ::opendir(NativePath(folder).c_str());
    if (!dir) return out;
    while (dirent* d = ::readdir(dir)) {
        const std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        // The entry's own type (a link's, not its target's), looked up where the listing does not give it.
        bool isDirectory = d->d_type == DT_DIR;
        if (d->d_type == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(::dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            isDirectory = S_ISDIR(st.st_mode);
        }
        if (!isDirectory) out.push_back(FromNativePath(name));
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end(), ListedBefore);
    return out;
}

bool FindAny(const CString& pattern) { return !FindFiles(pattern).empty(); }

bool CopyFile(const CString& from, const CString& to, bool failIfExists)
{
    struct stat st;
    const int in = OpenFileForReading(NativePath(from), st);
    if (in < 0) return false;
    const std::string target = NativePath(to);
    bool ok = false;
    if (!failIfExists) {
        ok = ReplaceByCopy(in, st, target, true);
    } else {
        // O_EXCL refuses a target that exists (a link to nothing too).
        const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, CopyMode(st));
        if (out >= 0) {
            ok = CopyBytes(in, out);
            if (::close(out) != 0) ok = false;
            if (!ok) ::unlink(target.c_str());
        }
    }
    ::close(in);
    // The copy takes the source's read-only attribute, as on Windows.
    if (ok && StatReadOnly(st)) SetFileAttributes(to, kAttrReadOnly);
    return ok;
}

bool CopyFileUnflushed(const CString& from, const CString& to)
{
    struct stat st;
    const int in = OpenFileForReading(NativePath(from), st);
    if (in < 0) return false;
    const bool ok = ReplaceByCopy(in, st, NativePath(to), false);
    ::close(in);
    if (ok && StatReadOnly(st)) SetFileAttributes(to, kAttrReadOnly);
    return ok;
}

bool LinkFile(const CString& from, const CString& to)
{
    struct stat st;
    // lstat: a symbolic link is not given a second name (link(2) would name the link itself).
    if (from.IsEmpty() || to.IsEmpty() || !LStat(from, st) || !S_ISREG(st.st_mode)) return false;
    return ::link(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
}

bool CreateDirectory(const CString& path)
{
    return !path.IsEmpty() && ::mkdir(NativePath(StripTrailingSlashes(path)).c_str(), 0777) == 0;
}

bool RemoveDirectory(const CString& path)
{
    return !path.IsEmpty() && ::rmdir(NativePath(StripTrailingSlashes(path)).c_str()) == 0;
}

bool DeleteFile(const CString& path)
{
    struct stat st;
    if (path.IsEmpty() || !LStat(path, st) || S_ISDIR(st.st_mode)) return false;
    if (!S_ISLNK(st.st_mode) && StatReadOnly(st)) return false;
    return ::unlink(NativePath(path).c_str()) == 0;
}

bool DeleteTree(const CString& folder, const std::function<void(const CString&)>& beforeDelete)
{
    if (folder.IsEmpty()) return false;
    const CString path = StripTrailingSlashes(folder);
    const std::string native = NativePath(path);
    const int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) == 0) ::fchmod(fd, st.st_mode | S_IRWXU);
    EmptyFolderAt(fd, path, beforeDelete);
    ::close(fd);
    return ::rmdir(native.c_str()) == 0;
}

bool AppendToFile(const CString& path, std::string_view bytes) { return AppendingFile(path).Append(bytes); }

AppendingFile::~AppendingFile()
{
    if (fd_ >= 0) ::close(fd_);
}

bool AppendingFile::Open()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (IsReadOnly(path_)) return false;
    fd_ = ::open(NativePath(path_).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    return fd_ >= 0;
}

bool AppendingFile::Append(std::string_view bytes)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if ((fd_ < 0 || attempt > 0) && !Open()) return false;
        int r;
        do {
            r = ::flock(fd_, LOCK_EX);
        } while (r != 0 && errno == EINTR);
        if (r != 0) return false;
        // Removed while it was open: the record goes to the file made again at the path.
        struct stat st {};
        if (::fstat(fd_, &st) == 0 && st.st_nlink == 0) {
            ::flock(fd_, LOCK_UN);
            continue;
        }
        const bool ok = WriteAll(fd_, bytes);
        ::flock(fd_, LOCK_UN);
        return ok;
    }
    return false;
}

bool ReadFile(const CString& path, std::string& bytes)
{
    bytes.clear();
    struct stat st;
    const int fd = OpenFileForReading(NativePath(path), st);
    if (fd < 0) return false;
    char buf[64 * 1024];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return ok;
}

bool WriteFile(const CString& path, std::string_view bytes)
{
    return !path.IsEmpty() &&
           ReplaceWhole(NativePath(path), std::nullopt, [bytes](int fd) { return WriteAll(fd, bytes); });
}

bool WriteFileUnflushed(const CString& path, std::string_view bytes)
{
    return !path.IsEmpty() &&
           ReplaceWhole(
               NativePath(path), std::nullopt, [bytes](int fd) { return WriteAll(fd, bytes); }, false);
}

bool WriteFileInPieces(const CString& path,
                       const std::function<bool(const std::function<bool(std::string_view piece)>& write)>& fill,
                       Flush flush)
{
    return !path.IsEmpty() &&
           ReplaceWhole(
               NativePath(path), std::nullopt,
               [&fill](int fd) { return fill([fd](std::string_view piece) { return WriteAll(fd, piece); }); },
               flush == Flush::ToDisk);
}

bool WriteScratchFile(const CString& path, std::string_view bytes)
{
    return WriteScratchFile(path, std::vector<std::string_view>{bytes});
}

bool WriteScratchFile(const CString& path, const std::vector<std::string_view>& pieces)
{
    if (path.IsEmpty()) return false;
    const std::string native = NativePath(path);
    // Mostly a new file: made at once, and an existing one looked at only when there is one.
    int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        struct stat st {};
        if (errno != EEXIST || (::stat(native.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || StatReadOnly(st))))
            return false;
        // A file that has another name (an output linked to it) keeps its bytes there: this name gets a new file.
        const bool linked = st.st_nlink > 1 && ::unlink(native.c_str()) == 0;
        fd = ::open(native.c_str(), O_WRONLY | O_CREAT | (linked ? O_EXCL : O_TRUNC) | O_CLOEXEC, 0666);
        if (fd < 0) return false;
    }
    bool ok = WriteAllPieces(fd, pieces);
    if (::close(fd) != 0) ok = false;
    return ok;
}

CString FolderOf(const CString& path)
{
    const int slash = path.ReverseFind(L'/');
    return slash < 0 ? CString() : path.Left(slash + 1);
}

}  // namespace os

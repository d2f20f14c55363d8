#include "os/Profile.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "os/FileStamp.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace os {
namespace {

constexpr std::wstring_view kBlanks = L" \t";

// A profile file as its raw lines (without line ends). Lines are decoded only to be compared, so
// lines the writer does not touch keep their bytes exactly.
struct ProfileLines {
    std::vector<std::string> lines;

    static ProfileLines Parse(const std::string& bytes)
    {
        ProfileLines p;
        size_t start = 0;
        while (start < bytes.size()) {
            size_t end = bytes.find('\n', start);
            if (end == std::string::npos) end = bytes.size();
            std::string line = bytes.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            p.lines.push_back(std::move(line));
            start = end + 1;
        }
        return p;
    }

    std::string Join() const
    {
        std::string out;
        for (const auto& l : lines) {
            out += l;
            out += "\r\n";
        }
        return out;
    }
};

CString Trimmed(std::wstring_view s)
{
    CString c(s);
    c.Trim(kBlanks);
    return c;
}

std::optional<CString> SectionName(const std::string& raw)
{
    const CString line = Trimmed(text::FromGbk(raw));
    if (line.IsEmpty() || line[0] != L'[') return std::nullopt;
    const int close = line.Find(L']');
    return Trimmed(close < 0 ? line.Mid(1) : line.Mid(1, close - 1));
}

bool KeyValue(const std::string& raw, CString& key, CString& value)
{
    const CString line(text::FromGbk(raw));
    const int eq = line.Find(L'=');
    if (eq < 0) return false;
    key = Trimmed(line.Left(eq));
    value = Trimmed(line.Mid(eq + 1));
    if (value.GetLength() >= 2 && (value[0] == L'"' || value[0] == L'\'') && value.back() == value[0])
        value = value.Mid(1, value.GetLength() - 2);
    return !key.IsEmpty();
}

// Index range [first, end) of the body of the first section named `section`; nullopt when absent.
struct SectionRange {
    size_t header;
    size_t first;
    size_t end;
};

std::optional<SectionRange> FindSection(const ProfileLines& p, const CString& section)
{
    for (size_t i = 0; i < p.lines.size(); ++i) {
        const auto name = SectionName(p.lines[i]);
        if (!name || name->CompareNoCase(section) != 0) continue;
        size_t end = i + 1;
        while (end < p.lines.size() && !SectionName(p.lines[end])) ++end;
        return SectionRange{i, i + 1, end};
    }
    return std::nullopt;
}

std::optional<size_t> FindKey(const ProfileLines& p, const SectionRange& r, const CString& key)
{
    for (size_t i = r.first; i < r.end; ++i) {
        CString k, v;
        if (KeyValue(p.lines[i], k, v) && k.CompareNoCase(key) == 0) return i;
    }
    return std::nullopt;
}

bool LockedRead(const CString& file, std::string& bytes)
{
    bytes.clear();
    const int fd = ::open(NativePath(file).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    while (::flock(fd, LOCK_SH) != 0 && errno == EINTR) {}
    char buf[16 * 1024];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) bytes.append(buf, static_cast<size_t>(n));
    ::close(fd);
    // A file saved as UTF-16 (little-endian with its byte-order mark) is read as the same text in
    // GBK, the form every other reader here parses; writers keep their GBK.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE)
        bytes = text::ToGbk(text::FromUtf16Le(std::string_view(bytes).substr(2)));
    return true;
}

// The bytes of the files read before, kept while the file stays as it was: a settings file that
// every call reads (the add-ins' address and time-outs) then costs one stat. A file is taken as
// unchanged when its inode, size, modification and change times are those of the read; the change
// time cannot be set back, so a copy that keeps its old times still counts as a change. File times
// move in steps, so a file changed within a step of its read could look unchanged after a second
// write of the same size in that step: a read is kept only when the file's latest time lies more
// than a step before the read began (every later write then has a later time). The step is the
// kernel's clock tick on a local file system that keeps nanoseconds and whose change time shows them
// (tmpfs, ext4, xfs, btrfs, overlayfs); on any other (FAT's two seconds, a network file system's
// server clock, ext4's second-only small inodes) it is kCoarseStepNs.
class ReadCache {
public:
    bool Find(const std::string& path, const FileStamp& stamp, std::string& bytes)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = entries_.find(path);
        if (it == entries_.end() || it->second.stamp != stamp) return false;
        bytes = it->second.bytes;
        return true;
    }
    // readStartNs: the real-time clock before the read's first stat.
    void Keep(const std::string& path, const FileStamp& stamp, const std::string& bytes, long long readStartNs)
    {
        if (!Settled(path, stamp, readStartNs)) return;
        std::lock_guard<std::mutex> lock(mutex_);
        if (entries_.size() >= kEntries) entries_.clear();
        entries_[path] = Entry{stamp, bytes};
    }
    void Forget(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.erase(path);
    }

private:
    struct Entry {
        FileStamp stamp;
        std::string bytes;
    };
    static constexpr std::size_t kEntries = 256;
    static constexpr long long kCoarseStepNs = 3LL * 1000 * 1000 * 1000;  // above the coarsest file-time step

    static bool KeepsNanoseconds(const std::string& path, const FileStamp& stamp)
    {
        if (stamp.changedNs % 1000000000LL == 0) return false;
        struct statfs fs {};
        if (::statfs(path.c_str(), &fs) != 0) return false;
        switch (static_cast<unsigned long>(fs.f_type)) {
        case TMPFS_MAGIC:
        case EXT4_SUPER_MAGIC:
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case OVERLAYFS_SUPER_MAGIC: return true;
        default: return false;
        }
    }
    static long long TickNs()
    {
        static const long long tick = [] {
            struct timespec res {};
            ::clock_getres(CLOCK_REALTIME_COARSE, &res);
            const long long ns = static_cast<long long>(res.tv_sec) * 1000000000LL + res.tv_nsec;
            return ns > 0 ? ns : 10LL * 1000 * 1000;
        }();
        return tick;
    }
    static bool Settled(const std::string& path, const FileStamp& stamp, long long readStartNs)
    {
        const long long latest = std::max(stamp.modifiedNs, stamp.changedNs);
        const long long step = KeepsNanoseconds(path, stamp) ? 2 * TickNs() : kCoarseStepNs;
        return latest + step < readStartNs;
    }

    std::mutex mutex_;
    std::map<std::string, Entry> entries_;
};

long long RealTimeNs()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

ReadCache& Cache()
{
    static ReadCache* cache = new ReadCache();  // used by readers to the end of the process
    return *cache;
}

bool CachedRead(const CString& file, std::string& bytes)
{
    const std::string path = NativePath(file);
    const long long readStartNs = RealTimeNs();
    const FileStamp before = StampOfPath(file);
    if (before.size < 0) {  // no file at the moment of the stat: read as empty, without an open that fails too
        Cache().Forget(path);
        bytes.clear();
        return false;
    }
    if (Cache().Find(path, before, bytes)) return true;
    if (!LockedRead(file, bytes)) return false;
    // Kept only when the file did not change while it was read.
    const FileStamp after = StampOfPath(file);
    if (after.size >= 0 && after == before) Cache().Keep(path, after, bytes, readStartNs);
    return true;
}

// Reads, edits and writes back the file under an exclusive lock. `edit` returns false to leave
// the file unchanged.
template <typename Edit>
bool LockedUpdate(const CString& file, bool create, Edit edit)
{
    if (file.IsEmpty() || IsReadOnly(file)) return false;
    const int fd = ::open(NativePath(file).c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
    if (fd < 0) return false;
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {}
    std::string bytes;
    char buf[16 * 1024];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) bytes.append(buf, static_cast<size_t>(n));
    bool ok = n == 0;
    ProfileLines p = ProfileLines::Parse(bytes);
    if (ok && edit(p)) {
        const std::string out = p.Join();
        size_t done = 0;
        while (ok && done < out.size()) {
            const ssize_t w = ::pwrite(fd, out.data() + done, out.size() - done, static_cast<off_t>(done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) ok = false;
            else done += static_cast<size_t>(w);
        }
        if (ok) ok = ::ftruncate(fd, static_cast<off_t>(out.size())) == 0;
    }
    if (::close(fd) != 0) ok = false;
    Cache().Forget(NativePath(file));
    return ok;
}

std::string Line(const CString& key, const CString& value) { return text::ToGbk(key + L"=" + value); }

}  // namespace

ProfileSnapshot::ProfileSnapshot(const CString& file) { CachedRead(file, m_bytes); }

CString ProfileSnapshot::GetString(const CString& section, const CString& key, const CString& defaultValue,
                                   int bufferChars) const
{
    if (bufferChars <= 0) return CString();
    CString result = defaultValue;
    result.TrimRight(L' ');
    const ProfileLines p = ProfileLines::Parse(m_bytes);
    if (const auto range = FindSection(p, section)) {
        if (const auto at = FindKey(p, *range, key)) {
            CString k;
            KeyValue(p.lines[*at], k, result);
        }
    }
    if (result.GetLength() > bufferChars - 1) result = result.Left(bufferChars - 1);
    return result;
}

int ProfileSnapshot::GetInt(const CString& section, const CString& key, int defaultValue) const
{
    // A marker default tells a missing key from an empty value.
    static const CString kMissing(L"\x1F<missing>");
    const CString value = GetString(section, key, kMissing, 64);
    if (value == kMissing) return defaultValue;
    return static_cast<int>(std::wcstol(value.c_str(), nullptr, 10));
}

CString GetPrivateProfileString(const CString& section, const CString& key, const CString& defaultValue,
                                const CString& file, int bufferChars)
{
    if (bufferChars <= 0) return CString();
    return ProfileSnapshot(file).GetString(section, key, defaultValue, bufferChars);
}

int GetPrivateProfileInt(const CString& section, const CString& key, int defaultValue, const CString& file)
{
    return ProfileSnapshot(file).GetInt(section, key, defaultValue);
}

std::vector<CString> GetPrivateProfileSectionNames(const CString& file)
{
    std::vector<CString> out;
    std::string bytes;
    if (!LockedRead(file, bytes)) return out;
    for (const auto& l : ProfileLines::Parse(bytes).lines)
        if (const auto name = SectionName(l)) out.push_back(*name);
    return out;
}

std::vector<CString> GetPrivateProfileKeys(const CString& section, const CString& file)
{
    std::vector<CString> out;
    std::string bytes;
    if (!LockedRead(file, bytes)) return out;
    const ProfileLines p = ProfileLines::Parse(bytes);
    if (const auto r = FindSection(p, section)) {
        for (size_t i = r->first; i < r->end; ++i) {
            CString k, v;
            if (KeyValue(p.lines[i], k, v)) out.push_back(k);
        }
    }
    return out;
}

bool WritePrivateProfileString(const CString& section, const CString& key, const CString& value, const CString& file)
{
    if (section.IsEmpty() || key.IsEmpty()) return false;
    return LockedUpdate(file, true, [&](ProfileLines& p) {
        const auto range = FindSection(p, section);
        if (!range) {
            p.lines.push_back(text::ToGbk(L"[" + section + L"]"));
            p.lines.push_back(Line(key, value));
            return true;
        }
        if (const auto at = FindKey(p, *range, key)) {
            p.lines[*at] = Line(key, value);
            return true;
        }
        // After the section's last non-blank line, so blank separators stay between sections.
        size_t insertAt = range->end;
        while (insertAt > range->first && Trimmed(text::FromGbk(p.lines[insertAt - 1])).IsEmpty()) --insertAt;
        p.lines.insert(p.lines.begin() + static_cast<long>(insertAt), Line(key, value));
        return true;
    });
}

bool DeletePrivateProfileKey(const CString& section, const CString& key, const CString& file)
{
    return LockedUpdate(file, false, [&](ProfileLines& p) {
        const auto range = FindSection(p, section);
        if (!range) return false;
        const auto at = FindKey(p, *range, key);
        if (!at) return false;
        p.lines.erase(p.lines.begin() + static_cast<long>(*at));
        return true;
    });
}

bool DeletePrivateProfileSection(const CString& section, const CString& file)
{
    return LockedUpdate(file, false, [&](ProfileLines& p) {
        const auto range = FindSection(p, section);
        if (!range) return false;
        p.lines.erase(p.lines.begin() + static_cast<long>(range->header),
                      p.lines.begin() + static_cast<long>(range->end));
        return true;
    });
}

}  // namespace os

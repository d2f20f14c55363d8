#include "Archiver/FaceZip.h"
#include "Archiver/InflateWhole.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <libdeflate.h>
#include <zip.h>
#include <zlib.h>

#include "Crc32.h"

#include "os/ConfigFolder.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace PACKER_NS {

namespace {

std::mutex g_limitsMutex;
UnpackLimits g_limits;

// One entry the archive asks to write: its path as folder components below the target.
struct PlannedEntry {
    zip_uint64_t index = 0;
    std::vector<std::string> parts;  // UTF-8 components, none empty, "." or ".."
    bool isFolder = false;
    bool executable = false;  // a Unix entry with its owner-execute bit
    // Deflated without encryption, its size and check sum listed: read raw and inflated here.
    bool raw = false;
    zip_uint64_t size = 0;
    zip_uint32_t crc = 0;
    zip_uint64_t compressedSize = 0;  // of a raw entry, when the archive lists it; else 0
};

class ZipArchive {
public:
    explicit ZipArchive(const CString& path)
    {
        int error = 0;
        zip_ = zip_open(os::NativePath(path).c_str(), ZIP_RDONLY, &error);
    }
    ~ZipArchive()
    {
        if (zip_) zip_discard(zip_);
    }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    zip_t* get() const { return zip_; }

private:
    zip_t* zip_ = nullptr;
};

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    Fd& operator=(Fd&& o) noexcept
    {
        std::swap(fd_, o.fd_);
        return *this;
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// The entry's name as text: UTF-8 when the entry says so (or the name is plain ASCII), else GBK.
// libzip converts an unflagged name from CP437 in strict mode, so a strict name that differs from
// the raw bytes marks a name without the UTF-8 flag.
bool EntryName(zip_t* zip, zip_uint64_t index, std::wstring& name)
{
    const char* raw = zip_get_name(zip, index, ZIP_FL_ENC_RAW);
    if (!raw) return false;
    const std::string rawName(raw);
    const char* strict = zip_get_name(zip, index, ZIP_FL_ENC_STRICT);
    if (!strict) return false;
    name = rawName == strict ? os::text::FromUtf8(rawName) : os::text::FromGbk(rawName);
    return true;
}

// A program packed on a Unix system keeps its owner-execute bit, so a client package's programs
// run once unpacked; no other bit (setuid, setgid, sticky, group or other write) is taken over.
bool IsExecutableEntry(zip_t* zip, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &opsys, &attributes) != 0) return false;
    return opsys == ZIP_OPSYS_UNIX && (static_cast<mode_t>(attributes >> 16) & S_IXUSR) != 0;
}

bool IsLinkEntry(zip_t* zip, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &opsys, &attributes) != 0) return true;
    return opsys == ZIP_OPSYS_UNIX && S_ISLNK(static_cast<mode_t>(attributes >> 16));
}

// Splits the name into components below the target; false for a name that would leave it.
bool SplitEntryName(std::wstring name, PlannedEntry& entry)
{
    for (wchar_t& c : name)
        if (c == L'\\') c = L'/';
    if (name.empty() || name.front() == L'/') return false;
    if (name.size() >= 2 && name[1] == L':') return false;  // a drive letter
    entry.isFolder = name.back() == L'/';
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find(L'/', start);
        if (end == std::wstring::npos) end = name.size();
        const std::wstring part = name.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == L".") continue;
        if (part == L"..") return false;
        entry.parts.push_back(os::text::ToUtf8(part));
    }
    // A file needs a name; a folder entry such as "./" stands for the target itself.
    return entry.isFolder || !entry.parts.empty();
}

using Parts = std::vector<std::string>;

// What one unpacking made below its target, so that an unpacking stopped at its bound can take it
// back: the files it wrote and the folders it created, in order.
struct Made {
    std::vector<Parts> files;
    std::vector<Parts> folders;
};

// Opens (creating when missing, and noting what it created) the folder `parts` below `root`,
// entering no link; with `made` null nothing is created.
Fd OpenFolderBelow(int root, const Parts& parts, size_t count, Made* made)
{
    Fd current(::dup(root));
    for (size_t i = 0; i < count && current.get() >= 0; ++i) {
        const char* part = parts[i].c_str();
        if (made) {
            if (::mkdirat(current.get(), part, 0755) == 0)
                made->folders.emplace_back(parts.begin(), parts.begin() + i + 1);
            else if (errno != EEXIST) return Fd();
        }
        current = Fd(::openat(current.get(), part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return current;
}

// Removes the files, then the folders that are empty by then, last made first.
void TakeBack(int root, const Made& made)
{
    auto remove = [root](const Parts& parts, int flags) {
        const Fd folder = OpenFolderBelow(root, parts, parts.size() - 1, nullptr);
        if (folder.get() >= 0) ::unlinkat(folder.get(), parts.back().c_str(), flags);
    };
    for (const Parts& file : made.files) remove(file, 0);
    for (auto it = made.folders.rbegin(); it != made.folders.rend(); ++it) remove(*it, AT_REMOVEDIR);
}

enum class Wrote { Ok, Failed, PastBound };

// The bytes of the large entry this process inflated last, for the next unpacking of the same
// entry: a package's model database is unpacked by the version probe and then again by the
// model's bind, and writing the kept bytes costs a fraction of inflating them again. The entry is
// known by its archive's path, its name, size and check sum as the archive lists them when it is
// unpacked again, so an archive rewritten since gives its own bytes (the check sum is what the
// inflater verifies its bytes by). Taken once; a larger entry is inflated each time.
struct InflatedEntry {
    std::string archive;  // absolute
    std::string name;
    zip_uint32_t crc = 0;
    std::string bytes;
};

std::mutex g_inflatedMutex;
std::optional<InflatedEntry> g_inflated;
// Smaller entries stream about as fast as they are written; from 64 KiB on an entry is inflated whole and kept (a
// small package's model database is some 200 KiB). The largest kept bounds the memory held.
constexpr zip_uint64_t kKeepFromBytes = 64 * 1024;
constexpr zip_uint64_t kKeepUpToBytes = 64 * 1024 * 1024;

// An entry that may be taken from or kept for the next unpacking.
struct KeptEntry {
    bool eligible = false;
    std::string archive, name;
    zip_uint32_t crc = 0;
    zip_uint64_t size = 0;
};

bool WriteAll(int fd, const char* data, size_t n)
{
    for (size_t done = 0; done < n;) {
        const ssize_t w = ::write(fd, data + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        done += static_cast<size_t>(w);
    }
    return true;
}

// The kept bytes of the entry, taken; none when another entry (or none) is kept.
std::optional<std::string> TakeInflated(const KeptEntry& entry)
{
    std::lock_guard<std::mutex> lock(g_inflatedMutex);
    if (!g_inflated || g_inflated->archive != entry.archive || g_inflated->name != entry.name ||
        g_inflated->crc != entry.crc || g_inflated->bytes.size() != entry.size)
        return std::nullopt;
    std::optional<std::string> bytes(std::move(g_inflated->bytes));
    g_inflated.reset();
    return bytes;
}

void KeepInflated(const KeptEntry& entry, std::string bytes)
{
    std::lock_guard<std::mutex> lock(g_inflatedMutex);
    g_inflated = InflatedEntry{entry.archive, entry.name, entry.crc, std::move(bytes)};
}

}  // namespace

std::optional<std::string> InflateWhole(zip* archive, std::uint64_t index, std::uint64_t size, std::uint32_t crc,
                                        std::uint64_t compressedSize)
{
    std::string raw(compressedSize, '\0');
    zip_file_t* in = zip_fopen_index(archive, index, ZIP_FL_COMPRESSED);
    if (!in) return std::nullopt;
    std::size_t got = 0;
    while (got < raw.size()) {
        const zip_int64_t n = zip_fread(in, raw.data() + got, raw.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    zip_fclose(in);
    if (got != raw.size()) return std::nullopt;
    struct Inflater {
        libdeflate_decompressor* d = libdeflate_alloc_decompressor();
        ~Inflater() { libdeflate_free_decompressor(d); }
    } inflater;
    if (!inflater.d) return std::nullopt;
    std::string bytes(size, '\0');
    // Without a place for the length it gave, only a stream of exactly the listed size succeeds.
    if (libdeflate_deflate_decompress(inflater.d, raw.data(), raw.size(), bytes.data(), bytes.size(), nullptr) !=
            LIBDEFLATE_SUCCESS ||
        Crc32(0, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != crc)
        return std::nullopt;
    return bytes;
}

namespace {

// The entry's bytes go over what the file held, which is then cut to their length: the same file as
// truncating first, but an earlier copy's cached pages are written again instead of being freed and
// taken anew (a rewritten 1.4 MB model database: about 0.1 ms in place against 1-3 ms truncated).
Wrote WriteEntry(zip_t* zip, const PlannedEntry& entry, int root, uint64_t& written, uint64_t maxBytes, Made& made,
                 const KeptEntry& kept)
{
    if (entry.isFolder)
        return OpenFolderBelow(root, entry.parts, entry.parts.size(), &made).get() >= 0 ? Wrote::Ok : Wrote::Failed;
    const Fd folder = OpenFolderBelow(root, entry.parts, entry.parts.size() - 1, &made);
    if (folder.get() < 0) return Wrote::Failed;
    const Fd out(::openat(folder.get(), entry.parts.back().c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                          entry.executable ? 0755 : 0644));
    if (out.get() < 0) return Wrote::Failed;
    made.files.push_back(entry.parts);
    uint64_t inFile = 0;  // bytes of this entry written to the file
    struct stat outStat {};
    const bool regular = ::fstat(out.get(), &outStat) == 0 && S_ISREG(outStat.st_mode);
    auto finish = [&](Wrote result) {
        // Only a regular file holds what it held before; a failed cut leaves its old tail, so it fails.
        if (regular && ::ftruncate(out.get(), static_cast<off_t>(inFile)) != 0 && result == Wrote::Ok)
            return Wrote::Failed;
        return result;
    };
    if (kept.eligible && written + kept.size <= maxBytes) {
        if (std::optional<std::string> bytes = TakeInflated(kept)) {
            if (!WriteAll(out.get(), bytes->data(), bytes->size())) return finish(Wrote::Failed);
            inFile = bytes->size();
            written += bytes->size();
            return finish(Wrote::Ok);
        }
    }
    // An entry kept whole is inflated whole (libdeflate: its raw bytes at once into the size the archive lists, at
    // about twice zlib's pace), and checked as the streamed ones are.
    if (entry.raw && kept.eligible && kept.size == entry.size && entry.compressedSize > 0 &&
        written + entry.size <= maxBytes) {
        std::optional<std::string> bytes = InflateWhole(zip, entry.index, entry.size, entry.crc, entry.compressedSize);
        if (!bytes) return finish(Wrote::Failed);
        written += bytes->size();
        if (!WriteAll(out.get(), bytes->data(), bytes->size())) return finish(Wrote::Failed);
        inFile = bytes->size();
        KeepInflated(kept, std::move(*bytes));
        return finish(Wrote::Ok);
    }
    std::string keep;
    if (kept.eligible) keep.reserve(kept.size);
    // What comes out of the entry, `n` bytes at `data`: counted against the bound, written, kept.
    auto take = [&](const char* data, std::size_t n) {
        written += n;
        if (written > maxBytes) return Wrote::PastBound;
        if (!WriteAll(out.get(), data, n)) return Wrote::Failed;
        inFile += n;
        if (kept.eligible && inFile <= kept.size) keep.append(data, n);
        return Wrote::Ok;
    };
    Wrote result = Wrote::Ok;
    if (entry.raw) {
        // Deflated: inflated here from the raw bytes and checked against the size and check sum the
        // archive lists, as the library's own inflater would (it takes zlib's check sum, four
        // instructions a byte).
        zip_file_t* in = zip_fopen_index(zip, entry.index, ZIP_FL_COMPRESSED);
        if (!in) return finish(Wrote::Failed);
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
            zip_fclose(in);
            return finish(Wrote::Failed);
        }
        unsigned char input[64 * 1024];
        unsigned char output[64 * 1024];
        uint32_t crc = 0;
        uint64_t size = 0;
        int state = Z_OK;
        while (result == Wrote::Ok && state != Z_STREAM_END) {
            if (z.avail_in == 0) {
                const zip_int64_t n = zip_fread(in, input, sizeof input);
                if (n <= 0) {
                    result = Wrote::Failed;  // unreadable, or the stream cut short
                    break;
                }
                z.next_in = input;
                z.avail_in = static_cast<uInt>(n);
            }
            z.next_out = output;
            z.avail_out = sizeof output;
            state = inflate(&z, Z_NO_FLUSH);
            if (state != Z_OK && state != Z_STREAM_END) {
                result = Wrote::Failed;  // damaged
                break;
            }
            const std::size_t n = sizeof output - z.avail_out;
            crc = Crc32(crc, output, n);
            size += n;
            result = take(reinterpret_cast<const char*>(output), n);
        }
        inflateEnd(&z);
        zip_fclose(in);
        if (result == Wrote::Ok && (size != entry.size || crc != entry.crc)) result = Wrote::Failed;
    } else {
        zip_file_t* in = zip_fopen_index(zip, entry.index, 0);
        if (!in) return finish(Wrote::Failed);
        char buffer[64 * 1024];
        while (result == Wrote::Ok) {
            const zip_int64_t n = zip_fread(in, buffer, sizeof buffer);
            if (n < 0) {
                result = Wrote::Failed;  // a damaged entry, its check sum included
                break;
            }
            if (n == 0) break;
            result = take(buffer, static_cast<size_t>(n));
        }
        zip_fclose(in);
    }
    // The bytes are checked against the entry's check sum by their end; an entry whose bytes differ
    // in number from what the archive lists is not kept.
    if (result == Wrote::Ok && kept.eligible && inFile == kept.size) KeepInflated(kept, std::move(keep));
    return finish(result);
}

// The most one unpacking of an archive of that size may write.
uint64_t ByteBound(const UnpackLimits& limits, uint64_t archiveBytes)
{
    if (limits.maxRatio == 0) return limits.maxTotalBytes;
    const uint64_t byRatio = archiveBytes > UINT64_MAX / limits.maxRatio ? UINT64_MAX : archiveBytes * limits.maxRatio;
    return std::min(limits.maxTotalBytes, std::max(limits.ratioFloorBytes, byRatio));
}

bool HasExtension(const CString& fileName, const CStringArray& exts)
{
    for (const CString& ext : exts) {
        if (ext.IsEmpty() || ext.GetLength() > fileName.GetLength()) continue;
        if (fileName.Right(ext.GetLength()).CompareNoCase(ext) == 0) return true;
    }
    return false;
}

using Selector = std::function<bool(const PlannedEntry&)>;

int Unpack(const CString& zipFile, const CString& targetDir, const UnpackLimits& limits, const Selector& selected)
{
    ZipArchive archive(zipFile);
    zip_t* zip = archive.get();
    if (!zip || targetDir.IsEmpty()) return 0;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0 || static_cast<uint64_t>(count) > limits.maxEntries) return 0;
    struct stat archiveStat {};
    if (::stat(os::NativePath(zipFile).c_str(), &archiveStat) != 0) return 0;
    const uint64_t maxBytes = ByteBound(limits, static_cast<uint64_t>(archiveStat.st_size));

    // Every entry is checked before anything is written.
    std::vector<PlannedEntry> plan;
    uint64_t declared = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        PlannedEntry entry;
        entry.index = i;
        std::wstring name;
        if (!EntryName(zip, i, name) || IsLinkEntry(zip, i) || !SplitEntryName(name, entry)) return 0;
        entry.executable = !entry.isFolder && IsExecutableEntry(zip, i);
        if (!selected(entry)) continue;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, i, 0, &st) != 0) return 0;
        if (st.valid & ZIP_STAT_SIZE) declared += st.size;
        if (declared > maxBytes) return 0;
        constexpr zip_uint64_t kListed =
            ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
        if (!entry.isFolder && (st.valid & kListed) == kListed && st.comp_method == ZIP_CM_DEFLATE &&
            st.encryption_method == ZIP_EM_NONE) {
            entry.raw = true;
            entry.size = st.size;
            entry.crc = st.crc;
            // Read whole only when it lies within the archive's file.
            if ((st.valid & ZIP_STAT_COMP_SIZE) && st.comp_size <= static_cast<zip_uint64_t>(archiveStat.st_size))
                entry.compressedSize = st.comp_size;
        }
        plan.push_back(std::move(entry));
    }

    std::error_code ec;
    const std::filesystem::path target(os::NativePath(targetDir));
    std::filesystem::create_directories(target, ec);
    const Fd root(::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.get() < 0) return 0;
    uint64_t written = 0;
    Made made;
    const std::string archivePath =
        std::filesystem::absolute(std::filesystem::path(os::NativePath(zipFile)), ec).lexically_normal().string();
    for (const PlannedEntry& entry : plan) {
        KeptEntry kept;
        zip_stat_t st;
        zip_stat_init(&st);
        if (!entry.isFolder && !ec && zip_stat_index(zip, entry.index, 0, &st) == 0 &&
            (st.valid & (ZIP_STAT_SIZE | ZIP_STAT_CRC)) == (ZIP_STAT_SIZE | ZIP_STAT_CRC) &&
            st.size >= kKeepFromBytes && st.size <= kKeepUpToBytes) {
            kept.eligible = true;
            kept.archive = archivePath;
            for (const std::string& part : entry.parts) kept.name += "/" + part;
            kept.crc = st.crc;
            kept.size = st.size;
        }
        const Wrote wrote = WriteEntry(zip, entry, root.get(), written, maxBytes, made, kept);
        if (wrote == Wrote::PastBound) TakeBack(root.get(), made);
        if (wrote != Wrote::Ok) return 0;
    }
    return 1;
}

// A file as the tree's listing saw it: its size, change times and inode (AheadCheck::Stamp).
struct FileStamp {
    std::uint64_t size = 0;
    long long modifiedNs = 0, changedNs = 0;
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileStamp& o) const
    {
        return size == o.size && modifiedNs == o.modifiedNs && changedNs == o.changedNs && device == o.device &&
               inode == o.inode;
    }
};

// One thing to pack: its name in the archive ("/"-separated, a folder's with a trailing "/"), where
// it lies and, for a file, its size when the tree was listed (with the rest of its stamp).
struct PackEntry {
    std::string name;
    std::filesystem::path source;
    bool isFolder = false;
    bool executable = false;
    std::uint64_t size = 0;
    FileStamp stamp;
};

// Every file and folder below `folder`, links and other special files left out. False when a
// folder cannot be read or a name is not UTF-8 (it could not come back as the same name).
bool ListTree(const std::filesystem::path& folder, const std::string& prefix, std::vector<PackEntry>& out)
{
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    if (ec) return false;
    for (; it != end; it.increment(ec)) {
        if (ec) return false;
        const std::string leaf = it->path().filename().string();
        if (os::text::ToUtf8(os::text::FromUtf8(leaf)) != leaf) return false;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0) return false;
        if (S_ISDIR(st.st_mode)) {
            out.push_back({prefix + leaf + "/", it->path(), true, false, 0, FileStamp()});
            if (!ListTree(it->path(), prefix + leaf + "/", out)) return false;
        } else if (S_ISREG(st.st_mode)) {
            const auto size = static_cast<std::uint64_t>(st.st_size);
            const FileStamp stamp{size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec,
                                  st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec, st.st_dev, st.st_ino};
            out.push_back({prefix + leaf, it->path(), false, (st.st_mode & S_IXUSR) != 0, size, stamp});
        }
    }
    return !ec;
}

// The deflater of one packing, made when its first file is deflated and used for every file after.
// libdeflate's fastest level: the result tables pack about as small as zlib's strongest level made them
// (24,512 bytes against 24,711 for a civil works round, 1.3 % more at ten times the model) in a fraction of
// its time; level 6 took twice as long again for 4-7 % fewer bytes.
constexpr int kDeflateLevel = 1;

// The compressors of ended packings, kept for the next ones (README): a compressor's tables are some
// hundred kilobytes, which a new one faulted in page by page at its first use (50-100 page faults in a
// result folder's packing). Never destroyed: a packing may run while the process's static objects go.
class CompressorPool {
public:
    static CompressorPool& Get()
    {
        static CompressorPool* const pool = new CompressorPool;
        return *pool;
    }
    libdeflate_compressor* Take()
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (!kept_.empty()) {
                libdeflate_compressor* kept = kept_.back();
                kept_.pop_back();
                return kept;
            }
        }
        return libdeflate_alloc_compressor(kDeflateLevel);
    }
    void Give(libdeflate_compressor* compressor)
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (kept_.size() < kKept) {
                kept_.push_back(compressor);
                return;
            }
        }
        libdeflate_free_compressor(compressor);
    }

private:
    // Two packings run at once at most in a processing host (a serial folder's beside the result folder's).
    static constexpr std::size_t kKept = 2;
    std::mutex lock_;
    std::vector<libdeflate_compressor*> kept_;
};

class Deflater {
public:
    Deflater() = default;
    ~Deflater()
    {
        if (compressor_) CompressorPool::Get().Give(compressor_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    libdeflate_compressor* Get()
    {
        if (!compressor_) compressor_ = CompressorPool::Get().Take();
        return compressor_;
    }

private:
    libdeflate_compressor* compressor_ = nullptr;
};

// Files up to this size are read whole and deflated at once (their bytes and the deflated bytes
// are held until libzip has copied them); a larger file goes through libzip's own deflater.
constexpr std::uint64_t kDeflateWholeUpToBytes = 64 * 1024 * 1024;

// A file deflated whole: the deflated bytes, and the file's size and check sum.
struct DeflatedBytes {
    std::vector<char> bytes;
    zip_uint64_t size = 0;
    zip_uint32_t crc = 0;
};

// Deflates `bytes` whole. ZIP_ER_OK, or libzip's code of the failure.
int DeflateBytes(const std::string& bytes, Deflater& deflater, DeflatedBytes& out)
{
    libdeflate_compressor* compressor = deflater.Get();
    if (!compressor) return ZIP_ER_MEMORY;
    out.bytes.resize(libdeflate_deflate_compress_bound(compressor, bytes.size()));
    const std::size_t n =
        libdeflate_deflate_compress(compressor, bytes.data(), bytes.size(), out.bytes.data(), out.bytes.size());
    if (n == 0) return ZIP_ER_INTERNAL;
    out.bytes.resize(n);
    out.size = bytes.size();
    out.crc = Crc32(0, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return ZIP_ER_OK;
}

// A file as it was read ahead of the packing, with its deflated form and its stamp as listed before the read.
struct HeldFile {
    std::string bytes;
    DeflatedBytes deflated;
    FileStamp stamp;
};

}  // namespace

struct DeflatedFolder::Files {
    std::map<std::string, HeldFile> byName;  // by entry name
};

DeflatedFolder::DeflatedFolder(std::unique_ptr<Files> files) : files_(std::move(files)) {}

DeflatedFolder::~DeflatedFolder() = default;

namespace {

// A file's entry as libzip's source of already deflated data: the file is read and deflated at
// once when libzip first asks for the entry's sizes, just before it writes the entry, and libzip
// copies the bytes as they are (its own deflater, zlib at its strongest level, set up afresh for
// every entry, took several times libdeflate's time for a result folder's small files). A file read
// ahead whose bytes are still those takes its deflated form instead (DeflatedFolder). The bytes go
// at the close; the sizes and the check sum stay for libzip's last look.
class DeflatedFile {
public:
    // `unread`: the file is taken as `ahead` holds it, without reading it again (AheadCheck::Stamp).
    DeflatedFile(std::filesystem::path path, Deflater& deflater, const HeldFile* ahead, bool unread)
        : path_(std::move(path)), deflater_(deflater), ahead_(ahead), unread_(ahead && unread)
    {
        zip_error_init(&error_);
    }
    ~DeflatedFile() { zip_error_fini(&error_); }
    DeflatedFile(const DeflatedFile&) = delete;
    DeflatedFile& operator=(const DeflatedFile&) = delete;

    static zip_int64_t Callback(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        return static_cast<DeflatedFile*>(self)->Run(data, len, cmd);
    }

private:
    zip_int64_t Run(void* data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        switch (cmd) {
        case ZIP_SOURCE_SUPPORTS: return ZIP_SOURCE_SUPPORTS_READABLE;
        case ZIP_SOURCE_STAT: {
            auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &error_);
            if (!st || (!known_ && !Deflate())) return -1;
            st->size = size_;
            st->comp_size = deflatedSize_;
            st->crc = crc_;
            st->comp_method = ZIP_CM_DEFLATE;
            st->encryption_method = ZIP_EM_NONE;
            st->valid |=
                ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
            return sizeof(*st);
        }
        case ZIP_SOURCE_OPEN:
            if (!held_ && !Deflate()) return -1;
            at_ = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(len), deflated_.size() - at_);
            std::copy_n(deflated_.data() + at_, n, static_cast<char*>(data));
            at_ += n;
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_CLOSE:
            deflated_ = std::vector<char>();
            held_ = false;
            return 0;
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&error_, data, len);
        case ZIP_SOURCE_FREE: delete this; return 0;
        default: zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0); return -1;
        }
    }

    // Reads the file and deflates it, or takes the deflated form read ahead for the same bytes.
    bool Deflate()
    {
        std::string bytes;
        if (!unread_ && !os::ReadFile(os::text::FromUtf8(path_.string()), bytes)) {
            zip_error_set(&error_, ZIP_ER_READ, errno);
            return false;
        }
        DeflatedBytes made;
        if (unread_ || (ahead_ && ahead_->bytes == bytes)) {
            made = ahead_->deflated;
        } else if (const int failure = DeflateBytes(bytes, deflater_, made); failure != ZIP_ER_OK) {
            zip_error_set(&error_, failure, 0);
            return false;
        }
        deflated_ = std::move(made.bytes);
        size_ = made.size;
        deflatedSize_ = deflated_.size();
        crc_ = made.crc;
        known_ = held_ = true;
        return true;
    }

    std::filesystem::path path_;
    Deflater& deflater_;
    const HeldFile* ahead_;
    bool unread_ = false;
    zip_error_t error_;
    bool known_ = false;  // the sizes and the check sum
    bool held_ = false;   // the deflated bytes
    std::vector<char> deflated_;
    std::size_t at_ = 0;
    zip_uint64_t size_ = 0;
    zip_uint64_t deflatedSize_ = 0;
    zip_uint32_t crc_ = 0;
};

// 1980-01-01 00:00:00, the first time a zip can hold: one time for every entry.
constexpr zip_uint16_t kFixedDosTime = 0;
constexpr zip_uint16_t kFixedDosDate = (1 << 5) | 1;

// A file of at most kDeflateWholeUpToBytes is deflated here (DeflatedFile); an empty one is stored,
// as libzip stores it; a larger one goes through libzip's file source and deflater.
zip_source_t* FileSource(zip_t* zip, const PackEntry& entry, Deflater& deflater, const DeflatedFolder* ahead,
                         AheadCheck check)
{
    if (entry.size == 0 || entry.size > kDeflateWholeUpToBytes)
        return zip_source_file(zip, entry.source.c_str(), 0, -1);
    const HeldFile* held = nullptr;
    if (ahead) {
        const auto it = ahead->Held().byName.find(entry.name);
        if (it != ahead->Held().byName.end()) held = &it->second;
    }
    const bool unread = held && check == AheadCheck::Stamp && held->stamp == entry.stamp;
    auto* file = new DeflatedFile(entry.source, deflater, held, unread);
    zip_source_t* source = zip_source_function(zip, &DeflatedFile::Callback, file);
    if (!source) delete file;
    return source;
}

bool AddEntry(zip_t* zip, const PackEntry& entry, Deflater& deflater, const DeflatedFolder* ahead, AheadCheck check)
{
    zip_int64_t index = -1;
    if (entry.isFolder) {
        index = zip_dir_add(zip, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
        zip_source_t* source = FileSource(zip, entry, deflater, ahead, check);
        if (!source) return false;
        index = zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) zip_source_free(source);
    }
    if (index < 0) return false;
    const zip_uint64_t at = static_cast<zip_uint64_t>(index);
    if (!entry.isFolder && entry.size == 0 && zip_set_file_compression(zip, at, ZIP_CM_STORE, 0) != 0) return false;
    const zip_uint32_t mode = entry.isFolder     ? (S_IFDIR | 0755)
                              : entry.executable ? (S_IFREG | 0755)
                                                 : (S_IFREG | 0644);
    return zip_file_set_dostime(zip, at, kFixedDosTime, kFixedDosDate, 0) == 0 &&
           zip_file_set_external_attributes(zip, at, 0, ZIP_OPSYS_UNIX, mode << 16) == 0;
}

// libzip removes an archive left without entries, so an empty folder's archive (the end record
// alone) is written here, beside its path and renamed into place like the others.
bool WriteEmptyZip(const std::string& path)
{
    static const char kEndRecord[22] = {'P', 'K', 5, 6};
    std::string temp = path + ".XXXXXX";
    const Fd out(::mkstemp(temp.data()));
    if (out.get() < 0) return false;
    bool ok = ::write(out.get(), kEndRecord, sizeof kEndRecord) == static_cast<ssize_t>(sizeof kEndRecord) &&
              ::fchmod(out.get(), 0644) == 0 && ::fsync(out.get()) == 0 && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

// The archive's file as libzip writes it at zip_close: a temporary file beside the path, named from
// the process id and a count, renamed into place at the commit and removed at a rollback. libzip's
// own file source draws that name from the system's secure random generator, whose set-up cost a
// short process more than the rest of its archive. The file gets libzip's mode: an archive already
// at the path keeps its mode, a new one is 0666 less the umask. libzip writes an entry's header,
// its data, then the header again with the sizes, and asks for the position between: the writes
// are held in a buffer (flushed when a write falls outside it and at the commit) and the position
// is kept here, so a small entry costs no system call of its own.
class ArchiveFile {
public:
    // In place: the path is a file made before, written there (no temporary file, no rename).
    explicit ArchiveFile(std::string path, bool inPlace = false) : path_(std::move(path)), inPlace_(inPlace)
    {
        zip_error_init(&error_);
    }
    ~ArchiveFile()
    {
        Drop();
        zip_error_fini(&error_);
    }
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    static zip_int64_t Callback(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        return static_cast<ArchiveFile*>(self)->Run(data, len, cmd);
    }

private:
    zip_int64_t Run(void* data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        switch (cmd) {
        case ZIP_SOURCE_SUPPORTS: return ZIP_SOURCE_SUPPORTS_WRITABLE;
        case ZIP_SOURCE_STAT:  // always written anew (ZIP_TRUNCATE): nothing to read
            return Fail(ZIP_ER_READ, ENOENT);
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&error_, data, len);
        case ZIP_SOURCE_FREE: return 0;
        case ZIP_SOURCE_BEGIN_WRITE: return Begin();
        case ZIP_SOURCE_WRITE: return Write(static_cast<const char*>(data), len);
        case ZIP_SOURCE_SEEK_WRITE: {
            auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, len, &error_);
            if (!args) return -1;
            if (args->whence != SEEK_SET && args->whence != SEEK_CUR && args->whence != SEEK_END)
                return Fail(ZIP_ER_SEEK, EINVAL);
            const zip_int64_t base = args->whence == SEEK_SET ? 0 : args->whence == SEEK_CUR ? at_ : end_;
            if (args->offset < -base) return Fail(ZIP_ER_SEEK, EINVAL);
            at_ = base + args->offset;
            return 0;
        }
        case ZIP_SOURCE_TELL_WRITE: return at_;
        case ZIP_SOURCE_COMMIT_WRITE: {
            if (!Flush()) {
                const int cause = errno;
                Drop();
                return Fail(ZIP_ER_WRITE, cause);
            }
            const int closed = ::close(fd_);
            fd_ = -1;
            if (closed != 0 || (!inPlace_ && ::rename(temp_.c_str(), path_.c_str()) != 0)) {
                const int cause = errno;
                Drop();
                return Fail(ZIP_ER_RENAME, cause);
            }
            temp_.clear();
            return 0;
        }
        case ZIP_SOURCE_ROLLBACK_WRITE: Drop(); return 0;
        case ZIP_SOURCE_REMOVE: return ::unlink(path_.c_str()) == 0 || errno == ENOENT ? 0 : Fail(ZIP_ER_REMOVE, errno);
        default: return Fail(ZIP_ER_OPNOTSUPP, 0);
        }
    }

    zip_int64_t Begin()
    {
        held_.clear();
        heldAt_ = at_ = end_ = 0;
        if (inPlace_) {
            fd_ = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            return fd_ >= 0 ? 0 : Fail(ZIP_ER_TMPOPEN, errno);
        }
        struct stat st {};
        const bool kept = ::stat(path_.c_str(), &st) == 0;
        const mode_t mode = kept ? (st.st_mode & 07777) : 0666;
        static std::atomic<unsigned> count{0};
        for (int attempt = 0; attempt < 100; ++attempt) {
            temp_ = path_ + "." + std::to_string(::getpid()) + "-" + std::to_string(count++);
            fd_ = ::open(temp_.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
            if (fd_ >= 0) break;
            if (errno != EEXIST) break;
        }
        if (fd_ < 0) {
            const int cause = errno;
            temp_.clear();
            return Fail(ZIP_ER_TMPOPEN, cause);
        }
        if (kept && ::fchmod(fd_, mode) != 0) {
            const int cause = errno;
            Drop();
            return Fail(ZIP_ER_TMPOPEN, cause);
        }
        return 0;
    }

    // A write lands in the buffer when it continues or overwrites the bytes held there and they
    // still fit; otherwise the held bytes go to the file first. A write as large as the buffer
    // goes to the file at once.
    zip_int64_t Write(const char* bytes, zip_uint64_t len)
    {
        const auto size = static_cast<zip_int64_t>(len);
        const bool inside = at_ >= heldAt_ && at_ <= heldAt_ + static_cast<zip_int64_t>(held_.size()) &&
                            at_ - heldAt_ + size <= kHeldBytes;
        if (!inside) {
            if (!Flush()) return Fail(ZIP_ER_WRITE, errno);
            heldAt_ = at_;
        }
        if (!inside && size >= kHeldBytes) {
            if (!WriteAt(bytes, len, at_)) return Fail(ZIP_ER_WRITE, errno);
        } else {
            const auto offset = static_cast<size_t>(at_ - heldAt_);
            if (held_.size() < offset + len) held_.resize(offset + len);
            std::copy(bytes, bytes + len, held_.begin() + static_cast<std::ptrdiff_t>(offset));
        }
        at_ += size;
        end_ = std::max(end_, at_);
        return size;
    }

    // Writes the held bytes where they belong.
    bool Flush()
    {
        if (held_.empty()) return true;
        const bool ok = WriteAt(held_.data(), held_.size(), heldAt_);
        held_.clear();
        return ok;
    }

    bool WriteAt(const char* bytes, size_t len, zip_int64_t at) const
    {
        for (size_t done = 0; done < len;) {
            const ssize_t n =
                ::pwrite(fd_, bytes + done, len - done, static_cast<off_t>(at) + static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) continue;
            if (n == 0) errno = ENOSPC;
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    // Closes and removes the temporary file, if any.
    void Drop()
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (!temp_.empty()) ::unlink(temp_.c_str());
        temp_.clear();
        held_.clear();
    }

    zip_int64_t Fail(int code, int cause)
    {
        zip_error_set(&error_, code, cause);
        return -1;
    }

    std::string path_;
    bool inPlace_ = false;
    std::string temp_;
    int fd_ = -1;
    zip_error_t error_;
    // The bytes written since the last flush, which belong at heldAt_ in the file; the position
    // libzip writes at and the file's length as it will be once they are written.
    static constexpr zip_int64_t kHeldBytes = 256 * 1024;
    std::vector<char> held_;
    zip_int64_t heldAt_ = 0;
    zip_int64_t at_ = 0;
    zip_int64_t end_ = 0;
};

}  // namespace

int CFaceZip::Zip(const CString& sourceDir, const CString& zipFile) { return Zip(sourceDir, zipFile, nullptr); }

std::shared_ptr<const DeflatedFolder> CFaceZip::DeflateFolder(const CString& sourceDir)
{
    if (sourceDir.IsEmpty()) return nullptr;
    const std::filesystem::path source(os::NativePath(sourceDir));
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(source, ec))) return nullptr;
    std::vector<PackEntry> entries;
    if (!ListTree(source, std::string(), entries)) return nullptr;
    auto files = std::make_unique<DeflatedFolder::Files>();
    Deflater deflater;
    std::uint64_t held = 0;
    for (const PackEntry& entry : entries) {
        if (entry.isFolder || entry.size == 0 || entry.size > kDeflateWholeUpToBytes ||
            held + entry.size > kDeflateWholeUpToBytes)
            continue;
        HeldFile file;
        file.stamp = entry.stamp;
        // A file that does not read or deflate now is the packing's to read, deflate and report.
        if (!os::ReadFile(os::text::FromUtf8(entry.source.string()), file.bytes) ||
            DeflateBytes(file.bytes, deflater, file.deflated) != ZIP_ER_OK)
            continue;
        held += file.bytes.size();
        files->byName.emplace(entry.name, std::move(file));
    }
    return std::make_shared<const DeflatedFolder>(std::move(files));
}

void CFaceZip::PrepareDeflater()
{
    Deflater deflater;  // given back to the pool at its end
    DeflatedBytes made;
    // Long enough to be deflated (a very short input is stored as it is) and to run through its tables.
    DeflateBytes(std::string(16 * 1024, 'x'), deflater, made);
}

namespace {

// Zip and ZipInto: the archive beside its path and renamed there, or in place in a file made before.
int PackTree(const CString& sourceDir, const CString& zipFile, const DeflatedFolder* ahead, AheadCheck check,
             bool inPlace)
{
    if (sourceDir.IsEmpty() || zipFile.IsEmpty()) return 0;
    const std::filesystem::path source(os::NativePath(sourceDir));
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(source, ec))) return 0;
    std::vector<PackEntry> entries;
    if (!ListTree(source, std::string(), entries)) return 0;
    std::sort(entries.begin(), entries.end(), [](const PackEntry& a, const PackEntry& b) { return a.name < b.name; });

    const std::string path = os::NativePath(zipFile);
    if (entries.empty()) return WriteEmptyZip(path) ? 1 : 0;
    // libzip writes the whole archive to a temporary file beside the path and renames it into
    // place at zip_close; a failure on the way removes that file and leaves the path alone. In place,
    // the file made before is written and a failure leaves it to its maker.
    ArchiveFile file(path, inPlace);
    Deflater deflater;  // outlives the entries' sources, which libzip frees at the close
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_function_create(&ArchiveFile::Callback, &file, &error);
    zip_t* zip = target ? zip_open_from_source(target, ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip) {
        if (target) zip_source_free(target);
        return 0;
    }
    for (const PackEntry& entry : entries) {
        if (!AddEntry(zip, entry, deflater, ahead, check)) {
            zip_discard(zip);
            return 0;
        }
    }
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        return 0;
    }
    return 1;
}

}  // namespace

int CFaceZip::Zip(const CString& sourceDir, const CString& zipFile, const DeflatedFolder* ahead, AheadCheck check)
{
    return PackTree(sourceDir, zipFile, ahead, check, false);
}

int CFaceZip::ZipInto(const CString& sourceDir, const CString& madeFile, const DeflatedFolder* ahead, AheadCheck check)
{
    return PackTree(sourceDir, madeFile, ahead, check, true);
}

int CFaceZip::UnZip(const CString& zipFile, const CString& targetDir)
{
    return UnZip(zipFile, targetDir, GetUnpackLimits());
}

int CFaceZip::UnZip(const CString& zipFile, const CString& targetDir, const UnpackLimits& limits)
{
    return Unpack(zipFile, targetDir, limits, [](const PlannedEntry&) { return true; });
}

int CFaceZip::UnZipEx(const CString& zipFile, const CString& targetDir, const CStringArray& names,
                      const CStringArray& exts)
{
    return Unpack(zipFile, targetDir, GetUnpackLimits(), [&](const PlannedEntry& entry) {
        if (entry.isFolder || entry.parts.empty()) return false;
        const CString fileName = os::text::FromUtf8(entry.parts.back());
        for (const CString& name : names)
            if (fileName.CompareNoCase(name) == 0) return true;
        return HasExtension(fileName, exts);
    });
}

int CFaceZip::DirectDelDir(const CString& dir, bool deleteSelf)
{
    CString folder = dir;
    folder.TrimRight(L"/\\");  // the root trims to nothing
    if (folder.IsEmpty()) return 0;
    if (deleteSelf) return os::DeleteTree(folder) ? 1 : 0;
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(os::NativePath(folder), ec))) return 0;
    bool ok = true;
    for (const os::FindEntry& e : os::FindFiles(folder + L"/*")) {
        const CString path = folder + L"/" + e.name;
        ok = (e.isDirectory ? os::DeleteTree(path) : os::DeleteFile(path)) && ok;
    }
    return ok ? 1 : 0;
}

CString CFaceZip::GetAppTempDir(const CString& name)
{
    if (name.IsEmpty() || name == L"." || name == L".." || name.Find(L'/') >= 0 || name.Find(L'\\') >= 0)
        return CString();
    CString folder;
    folder.Format(L"%s/apptemp/%s-%d", os::UserConfigFolder().c_str(), name.GetString(), static_cast<int>(::getpid()));
    if (!os::EnsurePrivateFolder(folder)) return CString();
    return folder;
}

void CFaceZip::SetUnpackLimits(const UnpackLimits& limits)
{
    std::lock_guard<std::mutex> hold(g_limitsMutex);
    g_limits = limits;
}

UnpackLimits CFaceZip::GetUnpackLimits()
{
    std::lock_guard<std::mutex> hold(g_limitsMutex);
    return g_limits;
}

}  // namespace PACKER_NS

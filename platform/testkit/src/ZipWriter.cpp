/*
 * Builds, edits and reads zip archives through libzip. Entries are queued on an open archive and
 * reach the disk only when it is closed, so contents are handed over as heap copies that live
 * until then. A failure before the close discards the queued changes. Sizes that entries declare
 * for themselves are patched into the finished file afterwards, by walking its raw headers. The
 * functions share no state beyond the file at the given path.
 */
#include "TestKit/ZipWriter.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <zip.h>

namespace TestKit {

namespace {

// Every entry gets the same time, so an archive of the same entries has the same bytes.
constexpr time_t kEntryTime = 1704067200;  // 2024-01-01 00:00:00 UTC

// Zip fields are little-endian, so the highest byte is taken first and shifted up: 50 4b 03 04
// reads as 0x04034b50. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended
// over the others.
std::uint32_t Read32(const std::string& bytes, size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}
std::uint16_t Read16(const std::string& bytes, size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                                  << 8);
}
void Write32(std::string& bytes, size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// A source of libzip holding its own copy of the bytes (libzip keeps it until the archive is written).
zip_source_t* CopySource(zip_t* zip, const std::string& content)
{
    // The extra byte keeps the request above zero for empty content, where malloc may return null.
    // It has to be malloc, because the last argument below makes libzip release the copy with
    // free.
    void* copy = std::malloc(content.size() + 1);
    std::memcpy(copy, content.data(), content.size());
    return zip_source_buffer(zip, copy, content.size(), 1);
}

// Rewrites the uncompressed size of the named entries in their local and central headers.
bool DeclareSizes(const std::string& path, const std::vector<ZipEntry>& entries)
{
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Gives -1 for a name not in the list, which leaves that header as it is; with duplicate names
    // the first one decides.
    auto declared = [&](const std::string& name) -> long long {
        for (const ZipEntry& e : entries)
            if (e.name == name) return e.declaredSize;
        return -1;
    };
    // Local headers follow each other from the start; the central directory comes after them.
    size_t at = 0;
    // 30 bytes is the fixed part of a local header. The loop ends at the first other signature,
    // which leaves `at` on the central directory for the second loop.
    while (at + 30 <= bytes.size() && Read32(bytes, at) == 0x04034b50) {
        const size_t nameLength = Read16(bytes, at + 26);
        // Header, name, extra field and compressed data: a 5-byte name, no extra field and 10
        // bytes of data put the next header 45 bytes on. The compressed size at 18 is never
        // changed, so the steps stay right.
        const size_t next = at + 30 + nameLength + Read16(bytes, at + 28) + Read32(bytes, at + 18);
        const long long size = declared(bytes.substr(at + 30, nameLength));
        // Four bytes replace four bytes, so no offset stored elsewhere in the archive moves.
        if (size >= 0) Write32(bytes, at + 22, static_cast<std::uint32_t>(size));
        at = next;
    }
    while (at + 46 <= bytes.size() && Read32(bytes, at) == 0x02014b50) {
        const size_t nameLength = Read16(bytes, at + 28);
        const long long size = declared(bytes.substr(at + 46, nameLength));
        if (size >= 0) Write32(bytes, at + 24, static_cast<std::uint32_t>(size));
        // A central header has 46 fixed bytes, then the name, the extra field and the entry's
        // comment, with no data after them.
        at += 46 + nameLength + Read16(bytes, at + 30) + Read16(bytes, at + 32);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

}  // namespace

bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries)
{
    std::remove(path.c_str());
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) return false;
    bool ok = true;
    for (const ZipEntry& e : entries) {
        // CP437 tells libzip the bytes are not UTF-8, so it stores them without the flag.
        const zip_flags_t encoding = e.utf8Flag ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_CP437;
        zip_int64_t index = -1;
        if (e.kind == ZipEntry::Folder) {
            index = zip_dir_add(zip, e.name.c_str(), encoding);
        } else {
            zip_source_t* source = CopySource(zip, e.content);
            // Once added, the source belongs to libzip; only a failed add leaves it to be freed
            // here. With the overwrite flag, a file entry of a name already queued replaces the
            // earlier one.
            index = source ? zip_file_add(zip, e.name.c_str(), source, encoding | ZIP_FL_OVERWRITE) : -1;
            if (index < 0 && source) zip_source_free(source);
        }
        if (index < 0) {
            ok = false;
            break;
        }
        ok = zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), kEntryTime, 0) == 0;
        // The Unix mode sits in the upper 16 bits of the external attributes: S_IFLNK | 0777 is
        // 0xA1FF, stored as 0xA1FF0000. The entry's content is then the link's target.
        if (ok && e.kind == ZipEntry::Link)
            ok = zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                                  static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16) == 0;
        if (!ok) break;
    }
    if (!ok) {
        zip_discard(zip);
        return false;
    }
    if (zip_close(zip) != 0) return false;
    // Patching has to wait for the close, which writes the file with the true sizes. One pass
    // handles the whole list, so the first declared size found is enough to start it; 0 counts as
    // declared.
    for (const ZipEntry& e : entries)
        if (e.declaredSize >= 0) return DeclareSizes(path, entries);
    return true;
}

bool RewriteZip(const std::string& path, const std::function<std::string(const std::string&)>& rename,
                const std::function<bool(const std::string&, std::string&)>& replace)
{
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), 0, &error);
    if (!zip) return false;
    bool ok = true;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; ok && i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        // Raw gives the name's bytes as stored, without conversion, so `rename` sees exactly what
        // the archive holds.
        const char* stored = zip_get_name(zip, index, ZIP_FL_ENC_RAW);
        if (!stored) {
            ok = false;
            break;
        }
        const std::string name = rename(stored);
        if (name != stored) ok = zip_file_rename(zip, index, name.c_str(), ZIP_FL_ENC_UTF_8) == 0;
        std::string content;
        // `replace` is asked with the new name, and `content` is used only when it returns true;
        // otherwise the entry keeps its data and time.
        if (ok && replace(name, content)) {
            zip_source_t* source = CopySource(zip, content);
            ok = source && zip_file_replace(zip, index, source, 0) == 0;
            // Freed before the time is set: if setting the time fails, the source already belongs
            // to libzip and must not be freed here.
            if (!ok && source) zip_source_free(source);
            ok = ok && zip_file_set_mtime(zip, index, kEntryTime, 0) == 0;
        }
    }
    if (!ok) {
        zip_discard(zip);
        return false;
    }
    return zip_close(zip) == 0;
}

}  // namespace TestKit

namespace TestKit {

bool ReadZipEntry(const std::string& path, const std::string& name, std::string& content)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive) return false;
    zip_stat_t stat;
    bool ok = false;
    // The size is used only if libzip marks it as known, since the buffer is sized from it before
    // reading.
    if (zip_stat(archive, name.c_str(), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
        if (zip_file_t* file = zip_fopen(archive, name.c_str(), 0)) {
            content.assign(static_cast<size_t>(stat.size), '\0');
            // A read shorter than the stated size counts as a failure. `content` has been
            // overwritten by then, while a missing entry leaves it untouched.
            ok = zip_fread(file, content.data(), stat.size) == static_cast<zip_int64_t>(stat.size);
            zip_fclose(file);
        }
    }
    zip_discard(archive);
    return ok;
}

}  // namespace TestKit

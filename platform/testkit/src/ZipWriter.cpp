#include "TestKit/ZipWriter.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <zip.h>

namespace TestKit {

namespace {

// Every entry gets the same time, so an archive of the same entries has the same bytes.
constexpr time_t kEntryTime = 1704067200;  // 2024-01-01 00:00:00 UTC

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
            // libzip keeps the buffer until the archive is written, so it gets its own copy.
            void* copy = std::malloc(e.content.size() + 1);
            std::memcpy(copy, e.content.data(), e.content.size());
            zip_source_t* source = zip_source_buffer(zip, copy, e.content.size(), 1);
            index = source ? zip_file_add(zip, e.name.c_str(), source, encoding | ZIP_FL_OVERWRITE) : -1;
            if (index < 0 && source) zip_source_free(source);
        }
        if (index < 0) {
            ok = false;
            break;
        }
        ok = zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), kEntryTime, 0) == 0;
        if (ok && e.kind == ZipEntry::Link)
            ok = zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                                  static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16) == 0;
        if (!ok) break;
    }
    if (!ok) {
        zip_discard(zip);
        return false;
    }
    return zip_close(zip) == 0;
}

}  // namespace TestKit

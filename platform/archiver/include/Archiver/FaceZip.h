#pragma once

#include <cstdint>
#include <memory>

#include "os/CString.h"
#include "os/CStringArray.h"
#include "os/Export.h"

// Zip packing and unpacking, named temporary folders and folder deletion. Every operation is static, runs on
// the caller's thread, shows nothing and returns nonzero on success.
//
// Unpacking keeps the archive's sub-folders under the target folder. Entry names carrying the
// UTF-8 flag are read as UTF-8, all others as GBK; "\" counts as a folder separator. An archive
// with an entry that could land outside the target (an absolute name, a drive letter, a ".." part)
// or with a link entry is refused before anything is written, as is one whose declared sizes pass
// the unpack limits. Bytes are counted again as they are written: an unpacking that reaches its
// bound stops there and removes what it wrote (files, and the folders it made that are then empty).
// Links already inside the target folder are never followed.
namespace PACKER_NS {

// Bounds of one unpacking: entries in the archive, and bytes written (counted as they are written,
// whatever the archive declares): at most maxTotalBytes, and at most maxRatio times the archive
// file's size once past ratioFloorBytes (small archives may pack as well as they like; maxRatio 0
// sets no ratio).
struct UnpackLimits {
    uint64_t maxEntries = 100000;
    uint64_t maxTotalBytes = 16ull << 30;
    uint64_t maxRatio = 100;
    uint64_t ratioFloorBytes = 64ull << 20;
};

// The files of a folder deflated ahead of its packing (CFaceZip::DeflateFolder): each file's bytes as
// they were read, with their deflated form. Zip, given it, still reads every file and takes the deflated
// form of each whose bytes are the ones deflated (or, with AheadCheck::Stamp, of each whose stamp is the one
// listed before it was read, unread); any other file it deflates itself. Read-only once made.
class KVX_API DeflatedFolder {
public:
    struct Files;
    explicit DeflatedFolder(std::unique_ptr<Files> files);
    ~DeflatedFolder();
    DeflatedFolder(const DeflatedFolder&) = delete;
    DeflatedFolder& operator=(const DeflatedFolder&) = delete;
    const Files& Held() const { return *files_; }

private:
    std::unique_ptr<Files> files_;
};

// What a packing takes of a folder deflated ahead without reading the file again.
enum class AheadCheck {
    // Every file is read again, and the deflated form taken where its bytes are those deflated.
    Bytes,
    // A file whose size, change times and inode are still those it had when it was deflated is taken as
    // deflated, unread; any other is read as above. For a caller that knows the files are not written again
    // once deflated: a file rewritten in place at its size within one clock tick keeps its stamp.
    Stamp,
};

class KVX_API CFaceZip {
public:
    // The whole folder tree (files and folders, empty ones included) into one zip that UnZip reads
    // back to the same files. Names are UTF-8 with "/" separators, entries come in name order and
    // carry one fixed time and fixed attributes, so one folder always gives the same bytes. Links
    // are neither followed nor stored. The archive is written beside its path and renamed into
    // place: a failure leaves no partial archive, and an archive already there stays as it was.
    static int Zip(const CString& sourceDir, const CString& zipFile);
    // The same, taking the deflated form `ahead` holds for each file whose bytes are still those it
    // deflated (the same archive as without it); null `ahead` is Zip above.
    static int Zip(const CString& sourceDir, const CString& zipFile, const DeflatedFolder* ahead,
                   AheadCheck check = AheadCheck::Bytes);
    // The same into a file the caller has made before (it must be there): truncated and written in place,
    // with no file beside it and no rename, for a scratch file nobody reads before the packing has ended
    // (a new file made while other writers of the file system sync took far longer than one made before).
    // A failure leaves the file as far as it was written; the caller removes it.
    static int ZipInto(const CString& sourceDir, const CString& madeFile, const DeflatedFolder* ahead,
                       AheadCheck check = AheadCheck::Bytes);
    // Reads and deflates the files of the folder tree (up to 64 MiB of them) for a packing to come,
    // so that the packing only reads them (Zip above). Null when the folder cannot be listed.
    static std::shared_ptr<const DeflatedFolder> DeflateFolder(const CString& sourceDir);
    // Makes a compressor and uses it once, kept for the next packing of the process: a packing's first
    // compressor faults its tables in page by page, which this does ahead, off the packing's way.
    static void PrepareDeflater();
    // The whole archive into the folder (created with its parents when missing).
    static int UnZip(const CString& zipFile, const CString& targetDir);
    // The same within the given limits instead of the process-wide ones, for a caller whose work
    // has bounds of its own.
    static int UnZip(const CString& zipFile, const CString& targetDir, const UnpackLimits& limits);
    // Only the members whose file name equals one of `names`, or ends in one of `exts` (".ld"),
    // both without regard to case. A member of neither kind is left in the archive.
    static int UnZipEx(const CString& zipFile, const CString& targetDir, const CStringArray& names,
                       const CStringArray& exts);
    // Deletes the folder with everything in it (links as links, never followed); with
    // deleteSelf false only its content goes. An empty path, the root or a link is refused.
    static int DirectDelDir(const CString& dir, bool deleteSelf = true);
    // A private folder of this user and process for the name (created; without a trailing '/'):
    // <configuration folder>/apptemp/<name>-<pid>. Empty for a name that is not one plain
    // folder name.
    static CString GetAppTempDir(const CString& name);

    // Process-wide; the defaults above hold until changed.
    static void SetUnpackLimits(const UnpackLimits& limits);
    static UnpackLimits GetUnpackLimits();
};

}  // namespace PACKER_NS

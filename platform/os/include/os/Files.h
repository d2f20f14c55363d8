#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// Files and folders with the semantics the design's code expects of the Windows file calls. Paths
// are wide POSIX paths; on disk they are UTF-8.
namespace os {

// The design's attribute bits. On Linux only read-only is stored (as the owner's write bit);
// directory is reported, the others are accepted and ignored.
enum FileAttributes : uint32_t {
    kAttrReadOnly = 0x01,
    kAttrHidden = 0x02,
    kAttrSystem = 0x04,
    kAttrDirectory = 0x10,
    kAttrArchive = 0x20,
    kAttrNormal = 0x80,
};
constexpr uint32_t kInvalidAttributes = 0xFFFFFFFFu;

KVX_API std::string NativePath(std::wstring_view path);
KVX_API CString FromNativePath(std::string_view path);

// True when a file, folder or link of that name exists (links are not followed).
KVX_API bool PathExists(const CString& path);
KVX_API bool IsDirectory(const CString& path);

// kInvalidAttributes when nothing exists at the path.
KVX_API uint32_t GetFileAttributes(const CString& path);
// Read-only clears every write bit, anything else gives the owner write access back.
KVX_API bool SetFileAttributes(const CString& path, uint32_t attributes);
KVX_API bool IsReadOnly(const CString& path);

struct FindEntry {
    CString name;              // without folder
    bool isDirectory = false;  // a real folder, never a link to one
    bool isLink = false;
    bool readOnly = false;
    uint64_t size = 0;
};

// The file search: `pattern` is a folder plus a last component that may hold the wildcards * and ?
// ("*.*" matches every name, also names without a dot; "*.ini" names ending in ".ini"), matched
// without case. Without wildcards the path itself is looked up. "." and ".." are never returned;
// entries come sorted by name without case, as the design's file system returns them.
KVX_API std::vector<FindEntry> FindFiles(const CString& pattern);
// The names of a folder's entries that are not real folders, in FindFiles' order: FindFiles(folder + "*")
// without its folders and without a look-up of each entry (where the file system's listing gives the entry's
// type). An entry removed while it is listed may still be named.
KVX_API std::vector<CString> FindFileNames(const CString& folder);
// True when FindFiles would return anything.
KVX_API bool FindAny(const CString& pattern);

// Copies a regular file with its read-only attribute. With failIfExists an existing target is
// left alone and the call fails; otherwise a read-only target makes it fail, as on Windows, and
// the target is replaced as WriteFile replaces a file (a failed copy leaves it as it was).
KVX_API bool CopyFile(const CString& from, const CString& to, bool failIfExists);
// CopyFile(from, to, false) without the flush to disk: the target is still replaced at once (the
// copy is written beside it and renamed over it), but a crash of the machine may lose it. For a
// run's many output files that the next steps read on the same machine: a flush per file (a flush
// of the disk's cache each, milliseconds on a busy disk) costs more than the copies.
KVX_API bool CopyFileUnflushed(const CString& from, const CString& to);
// A second name `to` for the regular file `from` (a hard link: no new file, the same bytes), for a
// run's output that is one of its work files under another name. Fails, leaving everything as it
// was, when `to` exists, `from` is not a regular file or the file system does not link across the
// two folders; the caller copies then.
KVX_API bool LinkFile(const CString& from, const CString& to);
// Creates one folder level (the parent must exist); false when something of that name exists.
KVX_API bool CreateDirectory(const CString& path);
// Removes an empty folder.
KVX_API bool RemoveDirectory(const CString& path);
// Deletes a file or a link; fails on folders and, as on Windows, on read-only files.
KVX_API bool DeleteFile(const CString& path);

// Deletes `folder` with everything in it, depth first: read-only files and folders are made
// writable first, links are removed as links and never followed, and nothing outside the folder is
// touched (entries are opened relative to their parent, so a folder swapped for a link half-way is
// not entered). `beforeDelete` is called with the full path of each file before it goes.
// Returns true when the folder itself is gone; a failed entry leaves its parents in place. A
// `folder` that is itself a link is refused.
KVX_API bool DeleteTree(const CString& folder, const std::function<void(const CString& file)>& beforeDelete = {});

// Appends bytes to a file (created when missing) under an exclusive advisory lock, so records
// from several processes never interleave and none is dropped because another writer holds the
// file; a read-only file is refused.
KVX_API bool AppendToFile(const CString& path, std::string_view bytes);

// Whole-file reads and writes. A write replaces the content at once: the new content goes to a new
// file beside the old one, is flushed to disk and renamed over it, so a write that fails (full disk,
// a killed process) leaves the old file whole. The file keeps its permissions (a new one gets 0666
// less the umask); a link is followed, a read-only file or one that is not a regular file refused.
KVX_API bool ReadFile(const CString& path, std::string& bytes);
KVX_API bool WriteFile(const CString& path, std::string_view bytes);
// WriteFile without the flush to disk, for the output files CopyFileUnflushed is for.
KVX_API bool WriteFileUnflushed(const CString& path, std::string_view bytes);
// Whether a whole-file write is flushed to disk before it replaces the old file: a file that is kept is;
// a run's work file that its next step reads or sends on, on this machine, need not be (a flush is a
// fifth of a millisecond of the kernel's CPU and more of wall time on this machine).
enum class Flush { ToDisk, No };
// WriteFile for content made in pieces: `fill` gets a writer it calls with each piece (a false from
// the writer, a failed write, or a false from `fill` leaves the old file as it was).
KVX_API bool WriteFileInPieces(
    const CString& path, const std::function<bool(const std::function<bool(std::string_view piece)>& write)>& fill,
    Flush flush = Flush::ToDisk);

// A work file a run writes and reads back itself: written in place, neither flushed to disk nor
// replaced at once (a failed write may leave it cut short). Read-only files and anything that is not
// a regular file are refused, as by WriteFile. A file with another name (LinkFile) is not written
// through: its name is given a new file, so the other name keeps its bytes.
KVX_API bool WriteScratchFile(const CString& path, std::string_view bytes);
// The same for bytes held in pieces, written one after the other as the file's bytes (gathered, a few
// system calls for many pieces).
KVX_API bool WriteScratchFile(const CString& path, const std::vector<std::string_view>& pieces);

// Folder part of a path up to and including its last '/', or empty.
KVX_API CString FolderOf(const CString& path);

}  // namespace os

#pragma once

#include <functional>
#include <string>
#include <vector>

namespace TestKit {

// One entry of a test archive. `name` is the stored name byte for byte: with utf8Flag the entry
// carries the UTF-8 flag, without it the bytes are stored as they are (GBK names, or names an
// unpacker must refuse such as "../x").
struct ZipEntry {
    enum Kind { File, Folder, Link };
    std::string name;
    std::string content;  // a link's target for Link
    Kind kind = File;
    bool utf8Flag = true;
    // When set, the archive's headers claim this size for the content (an archive that lies, as a
    // hostile one would); the stored data stays the content.
    long long declaredSize = -1;
};

// Writes the archive (deflated entries, all with one fixed time, so the same entries give the same
// bytes) to `path` (UTF-8), replacing what was there.
bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries);

// Rewrites the archive at `path` with every entry named `rename(name)`; an entry for which
// `replace(new name, content)` gives true gets that content, at the fixed time WriteZip gives. The data
// of every other entry is copied as it is stored, not compressed again.
bool RewriteZip(const std::string& path, const std::function<std::string(const std::string&)>& rename,
                const std::function<bool(const std::string&, std::string&)>& replace);

// The content of the archive's entry `name` (UTF-8 names, as packages store them); false when the
// file is no archive or holds no such entry.
bool ReadZipEntry(const std::string& path, const std::string& name, std::string& content);

}  // namespace TestKit

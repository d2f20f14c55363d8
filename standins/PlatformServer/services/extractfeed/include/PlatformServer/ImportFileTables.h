#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The scheduler's import file: its packed upload folder, a zip whose members "<key>.<table>" are the
// import tables of one extraction (UTF-8, TAB-separated fields, rows ended by CR LF, each field escaped
// with "\\", "\t", "\n", "\r").
namespace platform_server {

// The import file at `zipPath`, opened once for the reads of one import (its serial-file rows and
// its civil tables). A file that is no zip reads as one without members.
class ImportArchive {
public:
    explicit ImportArchive(const std::string& zipPath);
    ~ImportArchive();
    ImportArchive(const ImportArchive&) = delete;
    ImportArchive& operator=(const ImportArchive&) = delete;

    // The bytes of the member `member`; none when the file is no zip, has no such member, or the
    // member is larger than `maxBytes`.
    std::optional<std::string> Member(const std::string& member, std::size_t maxBytes = 16u << 20) const;

private:
    struct Zip;
    std::unique_ptr<Zip> m_zip;
};

// The rows of a table's text, each as its unescaped fields (an unknown escape is kept as it stands).
std::vector<std::vector<std::string>> SplitImportRows(const std::string& text);

}  // namespace platform_server

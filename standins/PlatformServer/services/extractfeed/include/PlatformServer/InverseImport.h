#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PlatformServer/Store.h"

namespace platform_server {

// One row of an import table: its fields, unescaped.
class ImportRow {
public:
    explicit ImportRow(const std::string* fields) : fields_(fields) {}
    const std::string& operator[](std::size_t i) const { return fields_[i]; }

private:
    const std::string* fields_;
};

// A table's rows, the fields of all in one run (a row's after the row's before it): a package's row takes no
// allocation of its own.
class ImportRows {
public:
    std::size_t size() const { return width_ ? fields_.size() / width_ : 0; }
    bool empty() const { return fields_.empty(); }
    ImportRow operator[](std::size_t i) const { return ImportRow(fields_.data() + i * width_); }
    // Empties the rows for rows of `width` fields, room made for `rows` of them.
    void Reset(std::size_t width, std::size_t rows)
    {
        width_ = width;
        fields_.clear();
        fields_.reserve(width * rows);
    }
    // A new row's fields, empty.
    std::string* Add()
    {
        fields_.resize(fields_.size() + width_);
        return fields_.data() + fields_.size() - width_;
    }

private:
    std::size_t width_ = 0;
    std::vector<std::string> fields_;
};

// One table of an import package: its name (".tmp_import_…") and its rows.
struct ImportTable {
    std::string name;
    ImportRows rows;
};

// The whole package or the reason it is refused.
struct ImportPackage {
    std::vector<ImportTable> tables;
    std::string reason;  // empty: the package is sound
};

// Limits of an unpacked package.
struct ImportPackageLimits {
    std::size_t maxEntries = 64;
    std::uint64_t maxEntryBytes = 64ull << 20;
    std::uint64_t maxTotalBytes = 256ull << 20;
};

// Reads the zip at `path` as the data import packs it for the data-kind code: every entry a file
// named by 32 hexadecimal digits and one of the 25 table names, UTF-8 text of TAB-separated rows
// each ending in CR LF, each row with its table's field count and, where the table has one, the
// data-kind code. Anything else refuses the whole package.
ImportPackage ReadImportPackage(const std::string& path, const std::string& kindCode,
                                const ImportPackageLimits& limits = {});
// The rows of one table's text; false with the reason for a row that breaks the rules.
bool ParseImportTable(const std::string& text, const std::string& tableName, const std::string& kindCode,
                      ImportTable& table, std::string& reason);

// Applies a sound package to the series, for the attribute and data kind, on the caller's write
// connection and inside the caller's transaction: false with the reason, and the caller rolls back.
bool ApplyImportPackage(Store& store, std::int64_t serialId, const std::string& attr, const std::string& kindCode,
                        const ImportPackage& package, std::string& reason);

}  // namespace platform_server

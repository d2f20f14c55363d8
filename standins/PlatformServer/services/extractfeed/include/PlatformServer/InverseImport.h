#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PlatformServer/Store.h"

namespace platform_server {

// One table of an import package: its name (".tmp_import_…") and its rows, fields unescaped.
struct ImportTable {
    std::string name;
    std::vector<std::vector<std::string>> rows;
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

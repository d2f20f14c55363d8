#pragma once

#include <string>
#include <vector>

#include "ItemVault/Records.h"
#include "os/Export.h"

// Writes item library files (".qdk", ".dek", ".rcj") that the visitor reads: one SQLite file per
// library, written afresh.
namespace ItemVault {

struct LibraryContent {
    LibraryKind kind = LibraryKind::Bill;
    BillProfileRecord profile;  // read back only from bill libraries
    std::vector<ChapterRecord> chapters;
    std::vector<BillItemRecord> billItems;          // kind Bill
    std::vector<QuotaItemRecord> quotaItems;        // kind Quota
    std::vector<MaterialItemRecord> materialItems;  // kind Material
};

// Writes `content` to `path` (UTF-8), replacing any file there; items keep their order. False with
// `error` set when the file cannot be written (a partly written file is removed).
KVX_API bool WriteLibrary(const std::string& path, const LibraryContent& content, std::string& error);

// The bytes of the file WriteLibrary writes for `content`, made in memory: no file is made. False with
// `error` set when SQLite cannot make them.
KVX_API bool LibraryBytes(const LibraryContent& content, std::string& bytes, std::string& error);

}  // namespace ItemVault

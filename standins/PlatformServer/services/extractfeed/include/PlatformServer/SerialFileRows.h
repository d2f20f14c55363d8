#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "PlatformServer/ImportFileTables.h"

namespace platform_server {

// One row of a project's "serialfile_data" import table: the pack that now holds a serial file.
struct SerialFileRow {
    std::string proxyId, floor, comIndex, md5, uuid, name;
};

// The rows of the table text (UTF-8, TAB-separated fields, rows ended by CR LF, each field escaped
// with "\\", "\t", "\n", "\r"): proxy id, floor, comIndex, pack MD5, pack document id, serial-file
// name and a flag. A row with fewer than six fields or an empty name is passed over.
std::vector<SerialFileRow> ParseSerialFileRows(const std::string& text);

// The rows of the member `member` of the import file; none when the file is no zip, has no such
// member, or the member is larger than `maxBytes`.
std::vector<SerialFileRow> ReadSerialFileRows(const ImportArchive& file, const std::string& member,
                                              std::size_t maxBytes = 16u << 20);

}  // namespace platform_server

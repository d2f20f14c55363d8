#include "PlatformServer/SerialFileRows.h"

#include "PlatformServer/ImportFileTables.h"

namespace platform_server {

std::vector<SerialFileRow> ParseSerialFileRows(const std::string& text)
{
    std::vector<SerialFileRow> rows;
    for (const std::vector<std::string>& fields : SplitImportRows(text)) {
        if (fields.size() < 6 || fields[5].empty()) continue;
        rows.push_back({fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]});
    }
    return rows;
}

std::vector<SerialFileRow> ReadSerialFileRows(const ImportArchive& file, const std::string& member,
                                              std::size_t maxBytes)
{
    const std::optional<std::string> text = file.Member(member, maxBytes);
    return text ? ParseSerialFileRows(*text) : std::vector<SerialFileRow>();
}

}  // namespace platform_server

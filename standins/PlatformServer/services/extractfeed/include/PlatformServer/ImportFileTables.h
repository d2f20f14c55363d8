#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The scheduler's import file: its packed upload folder, a zip whose members "<key>.<table>" are the
// import tables of one extraction (UTF-8, TAB-separated fields, rows ended by CR LF, each field escaped
// with "\\", "\t", "\n", "\r").
namespace platform_server {

// The bytes of the member `member` of the zip file at `zipPath`; none when the file is no zip, has no
// such member, or the member is larger than `maxBytes`.
std::optional<std::string> ReadImportMember(const std::string& zipPath, const std::string& member,
                                            std::size_t maxBytes = 16u << 20);

// The rows of a table's text, each as its unescaped fields (an unknown escape is kept as it stands).
std::vector<std::vector<std::string>> SplitImportRows(const std::string& text);

}  // namespace platform_server

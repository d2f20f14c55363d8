#include "AnswerHead.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "PlatformServer/HttpText.h"

namespace platform_server::transport {

namespace http = boost::beast::http;

bool WriteHead(std::string& head, unsigned version, unsigned status,
               const std::vector<std::pair<std::string, std::string>>& fields, std::uint64_t length, bool keepAlive)
{
    if (status > 999) return false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string& name = fields[i].first;
        if (EqualNoCase(name, "Connection") || EqualNoCase(name, "Content-Length") ||
            EqualNoCase(name, "Transfer-Encoding") || EqualNoCase(name, "Server"))
            return false;
        // Beast keeps fields of one name together: a name met before, but not just before, moves.
        if (i > 0 && !EqualNoCase(name, fields[i - 1].first))
            for (std::size_t j = 0; j + 1 < i; ++j)
                if (EqualNoCase(name, fields[j].first)) return false;
    }
    const auto reason = http::obsolete_reason(static_cast<http::status>(status));
    char digits[24];
    const std::string_view lengthText(digits, std::to_chars(digits, digits + sizeof digits, length).ptr - digits);
    const std::string_view connection = version < 11 && keepAlive     ? "Connection: keep-alive\r\n"
                                        : version >= 11 && !keepAlive ? "Connection: close\r\n"
                                                                      : "";
    constexpr std::string_view kServerLine = "\r\nServer: ";
    constexpr std::string_view kLengthField = "Content-Length: ";
    // Sized once and written in place: an answer's head is one allocation at most (none once the connection's
    // head has had room for it), not a growth check and a length count for each of its pieces.
    char statusLine[] = "HTTP/1.1 200 ";
    statusLine[5] = static_cast<char>('0' + version / 10);
    statusLine[7] = static_cast<char>('0' + version % 10);
    statusLine[9] = static_cast<char>('0' + status / 100);
    statusLine[10] = static_cast<char>('0' + (status / 10) % 10);
    statusLine[11] = static_cast<char>('0' + status % 10);
    std::size_t size = sizeof statusLine - 1 + reason.size() + kServerLine.size() +
                       std::char_traits<char>::length(kServerName) + 2 + kLengthField.size() + lengthText.size() + 2 +
                       connection.size() + 2;
    for (const auto& f : fields) size += f.first.size() + 2 + TrimBlanks(f.second).size() + 2;
    head.resize(size);
    char* at = head.data();
    auto put = [&at](std::string_view text) {
        std::memcpy(at, text.data(), text.size());
        at += text.size();
    };
    put(std::string_view(statusLine, sizeof statusLine - 1));
    put(std::string_view(reason.data(), reason.size()));
    put(kServerLine);
    put(kServerName);
    put("\r\n");
    for (const auto& f : fields) {
        put(f.first);
        put(": ");
        put(TrimBlanks(f.second));
        put("\r\n");
    }
    put(kLengthField);
    put(lengthText);
    put("\r\n");
    put(connection);
    put("\r\n");
    return true;
}

}  // namespace platform_server::transport

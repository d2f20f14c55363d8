#include "AnswerHead.h"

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
    head.clear();
    head += "HTTP/";
    head += static_cast<char>('0' + version / 10);
    head += '.';
    head += static_cast<char>('0' + version % 10);
    head += ' ';
    head += static_cast<char>('0' + status / 100);
    head += static_cast<char>('0' + (status / 10) % 10);
    head += static_cast<char>('0' + status % 10);
    head += ' ';
    head.append(reason.data(), reason.size());
    head += "\r\nServer: ";
    head += kServerName;
    head += "\r\n";
    for (const auto& f : fields) {
        head += f.first;
        head += ": ";
        head += TrimBlanks(f.second);
        head += "\r\n";
    }
    head += "Content-Length: ";
    head += std::to_string(length);
    head += "\r\n";
    if (version < 11 && keepAlive) head += "Connection: keep-alive\r\n";
    if (version >= 11 && !keepAlive) head += "Connection: close\r\n";
    head += "\r\n";
    return true;
}

}  // namespace platform_server::transport

#include "os/FileVersion.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <string>

#include "os/Files.h"

namespace os {

namespace {
constexpr char kMarker[] = "KVXFILEVERSION=";
constexpr std::size_t kScanLimit = 256u << 20;  // larger programs carry no marker here
}  // namespace

CString GetFileVersion(const CString& path)
{
    std::ifstream in(NativePath(path), std::ios::binary);
    if (!in) return {};
    const std::size_t markerLength = sizeof kMarker - 1;
    std::string window;
    std::size_t scanned = 0;
    char chunk[1 << 16];
    while (scanned < kScanLimit && in) {
        in.read(chunk, sizeof chunk);
        const std::streamsize got = in.gcount();
        if (got <= 0) break;
        scanned += static_cast<std::size_t>(got);
        // Keep the tail of the last chunk, so that a marker across two chunks is found.
        window.append(chunk, static_cast<std::size_t>(got));
        for (std::size_t at = window.find(kMarker); at != std::string::npos; at = window.find(kMarker, at + 1)) {
            std::size_t end = at + markerLength;
            while (end < window.size() && (std::isdigit(static_cast<unsigned char>(window[end])) || window[end] == '.'))
                ++end;
            if (end == window.size() && in) break;  // may go on in the next chunk
            const std::string version = window.substr(at + markerLength, end - at - markerLength);
            int dots = 0;
            for (char c : version) dots += c == '.';
            if (dots == 3 && version.front() != '.' && version.back() != '.' && version.find("..") == std::string::npos)
                return CString(std::wstring(version.begin(), version.end()));
        }
        if (window.size() > 64) window.erase(0, window.size() - 64);
    }
    return {};
}

bool ExchangePaths(const CString& a, const CString& b)
{
    return ::renameat2(AT_FDCWD, NativePath(a).c_str(), AT_FDCWD, NativePath(b).c_str(), RENAME_EXCHANGE) == 0;
}

}  // namespace os

/*
 * Splits a text at commas, semicolons, blanks and tabs into decimal ids, and refuses the text at
 * the first piece that is not one.
 */
#include "PlatformServer/IdList.h"

#include <algorithm>
#include <cctype>

namespace platform_server {

bool ParseIds(const std::string& text, std::vector<std::int64_t>& out)
{
    out.clear();
    std::string piece;
    auto flush = [&]() {
        if (piece.empty()) return true;
        // Eighteen digits always fit in 64 bits, so std::stoll cannot overflow; a sign is refused
        // too. `out` then keeps the ids before the bad piece.
        if (piece.size() > 18 || !std::all_of(piece.begin(), piece.end(),
                                              [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            return false;
        out.push_back(std::stoll(piece));
        piece.clear();
        return true;
    };
    for (char c : text) {
        if (c == ',' || c == ';' || c == ' ' || c == '\t') {
            if (!flush()) return false;
        } else {
            piece.push_back(c);
        }
    }
    return flush();
}

}  // namespace platform_server

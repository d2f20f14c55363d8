/*
 * Cuts a multipart body into its root part and its attachments. SplitMultipart walks from
 * delimiter to delimiter, has ReadPartHeaders read what stands before the first empty line, and
 * takes the bytes up to the next delimiter. Whatever breaks that form refuses the whole body, by
 * when `root` and some attachments may already be filled, so the outputs count only on true.
 */
#include "PlatformServer/MultipartBody.h"

#include <string>

#include "PlatformServer/HttpText.h"

namespace platform_server {

namespace {

std::string_view BareContentId(std::string_view id)
{
    id = TrimBlanks(id);
    // Lets "<a>" and "a" compare equal, whichever of the two texts has the angle brackets.
    if (id.size() >= 2 && id.front() == '<' && id.back() == '>') id = id.substr(1, id.size() - 2);
    return id;
}

// The headers of one part, "Name: value" lines; false for a line without a colon or a folded one.
bool ReadPartHeaders(std::string_view headers, BodyPart& part)
{
    while (!headers.empty()) {
        const std::size_t end = headers.find("\r\n");
        const std::string_view line = headers.substr(0, end);
        headers = end == std::string_view::npos ? std::string_view() : headers.substr(end + 2);
        if (line.empty()) continue;
        if (line.front() == ' ' || line.front() == '\t') return false;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return false;
        const std::string_view name = TrimBlanks(line.substr(0, colon)), value = TrimBlanks(line.substr(colon + 1));
        if (EqualNoCase(name, "Content-ID")) part.id = value;
        else if (EqualNoCase(name, "Content-Type")) part.type = value;
        else if (EqualNoCase(name, "Content-Transfer-Encoding") && !EqualNoCase(value, "binary") &&
                 !EqualNoCase(value, "8bit") && !EqualNoCase(value, "7bit"))
            return false;
    }
    return true;
}

}  // namespace

bool SplitMultipart(std::string_view body, std::string_view boundary, std::string_view start, BodyPart& root,
                    std::vector<BodyPart>& attachments)
{
    attachments.clear();
    if (boundary.empty()) return false;
    // The line break before a delimiter belongs to it, so it does not end up in the part's bytes.
    const std::string delimiter = "\r\n--" + std::string(boundary);
    // The first delimiter may open the body or follow a preamble.
    std::size_t at;
    if (body.substr(0, delimiter.size() - 2) == std::string_view(delimiter).substr(2)) {
        // A delimiter that opens the body has no line break before it, so those two characters do
        // not count: with boundary "ab", `at` becomes 4, not 6.
        at = delimiter.size() - 2;
    } else {
        at = body.find(delimiter);
        if (at == std::string_view::npos) return false;
        at += delimiter.size();
    }
    bool first = true;
    for (;;) {
        // After a delimiter: "--" closes the body, else padding and the line's end.
        if (body.substr(at, 2) == "--") break;
        while (at < body.size() && (body[at] == ' ' || body[at] == '\t')) ++at;
        if (body.substr(at, 2) != "\r\n") return false;
        at += 2;
        BodyPart part;
        const std::size_t headersEnd = body.find("\r\n\r\n", at);
        // A part without headers starts with the empty line at once.
        const bool bare = body.substr(at, 2) == "\r\n";
        if (!bare && headersEnd == std::string_view::npos) return false;
        // Past the one line break of a bare part, or the two that end the headers.
        const std::size_t bytesAt = bare ? at + 2 : headersEnd + 4;
        if (!bare && !ReadPartHeaders(body.substr(at, headersEnd - at), part)) return false;
        const std::size_t next = body.find(delimiter, bytesAt);
        if (next == std::string_view::npos) return false;
        part.bytes = body.substr(bytesAt, next - bytesAt);
        if (first) {
            // The root must come first: a `start` that names a later part is refused, an empty one
            // accepts whatever part is first.
            if (!start.empty() && BareContentId(part.id) != BareContentId(start)) return false;
            root = part;
            first = false;
        } else {
            attachments.push_back(part);
        }
        at = next + delimiter.size();
    }
    // Still `first` when the closing delimiter came before any part, as in "--ab--": there is no
    // root to give.
    return !first;
}

}  // namespace platform_server

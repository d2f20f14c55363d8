#pragma once

// The parts of a multipart/related request body (an MTOM request) where they lie in the body: the
// root part, which holds the envelope, and the attachments, each with its Content-ID and type.

#include <string_view>
#include <vector>

namespace platform_server {

struct BodyPart {
    std::string_view id;    // the Content-ID as sent ("<...>"); empty when the part has none
    std::string_view type;  // the Content-Type; empty when the part has none
    std::string_view bytes;
};

// Splits `body` at `boundary` into its first part (`root`) and the parts after it. False, with
// nothing to be relied on in the outputs, when the body is not a well-formed multipart body that
// ends with its closing delimiter, when a part's bytes travel in an encoding other than binary,
// 8bit or 7bit, a header line is folded, or `start` (when given) names a part other than the first.
bool SplitMultipart(std::string_view body, std::string_view boundary, std::string_view start, BodyPart& root,
                    std::vector<BodyPart>& attachments);

}  // namespace platform_server

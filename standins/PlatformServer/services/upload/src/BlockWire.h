#pragma once

// A block's uploadFile request read where it lies, without the SOAP engine: the one layout the clients write (an
// MTOM body of the envelope and the block, the envelope's elements in their order, no header, no blanks between
// them, texts of printable ASCII without references). Anything else is not taken here and goes to the engine as
// before, which reads every form SOAP allows and answers a malformed one with its fault.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform_server {

struct BlockWire {
    // An element of the request: `given` when it came (its text may be empty).
    struct Text {
        bool given = false;
        std::string_view text;
    };
    Text epid, extension, md5, uuid, offset;
    bool lastGiven = false, last = false;
    std::string_view bytes;  // the attachment, in the body
};

// The longest text and the most extInfo entries taken here; a longer one goes to the engine.
constexpr std::size_t kBlockWireText = 1024;
constexpr std::size_t kBlockWireFields = 64;

// False when the request is not in that layout. `extension`: the service's file info has the element.
bool ReadBlockWire(const std::string& contentType, std::string_view body, bool extension, BlockWire& wire);

}  // namespace platform_server

#include "os/DebugOutput.h"

#include <unistd.h>

#include "os/TextCodec.h"

namespace os {

void OutputDebugString(const CString& text)
{
    const std::string bytes = text::ToUtf8(text);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(STDERR_FILENO, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;  // nowhere to write: the output is dropped, as without a debugger
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace os

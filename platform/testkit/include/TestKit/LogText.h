#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "TestKit/FileBytes.h"
#include "os/TextCodec.h"

namespace TestKit {

// The text of a program's log (GBK) once it holds `mark`, a line the test wrote last: the log's
// writer appends its queued lines every 2 s, so this reads again for up to 10 s. Without the mark
// after that, the text as it stands.
inline std::wstring LogTextWith(const std::filesystem::path& path, const std::wstring& mark)
{
    std::wstring text;
    for (int i = 0; i < 100 && text.find(mark) == std::wstring::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        text = os::text::FromGbk(FileBytes(path));
    }
    return text;
}

}  // namespace TestKit

#pragma once

#include <string>
#include <vector>

#include "os/TextCodec.h"
#include "uikit/Prompter.h"

namespace feedback_test {

// What the scripted prompter showed, as UTF-8 lines ("box:<caption>:<text>", ...).
inline std::vector<std::string> Shown(const uikit::ScriptedPrompter& prompter)
{
    std::vector<std::string> shown;
    for (const CString& line : prompter.Shown()) shown.push_back(os::text::ToUtf8(line));
    return shown;
}

}  // namespace feedback_test

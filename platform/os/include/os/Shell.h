#pragma once

#include <string>

#include "os/Export.h"

// The desktop's default action on a file or a web address.
namespace os::shell {

// Hands `target` to the desktop's opener ("xdg-open"; the environment variable KVX_SHELL_OPENER names
// another program, as tests do) and does not wait for it: what the opener then does is the desktop's.
// False for an empty target or an opener that cannot be started.
KVX_API bool Open(const std::wstring& target);

}  // namespace os::shell

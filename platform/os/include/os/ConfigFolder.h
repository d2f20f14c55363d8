#pragma once

#include <string>

#include "os/Export.h"

namespace os {

// The user's configuration folder of this system: $KVX_CONFIG_DIR when set (tests point it at a
// temporary folder), else $XDG_CONFIG_HOME/kvx, else ~/.config/kvx. The folder is not created here.
KVX_API std::wstring UserConfigFolder();

// The user's home folder ($HOME, else the account's), without a trailing separator; /tmp without either.
KVX_API std::wstring UserHomeFolder();

// The temporary folder: $TMPDIR when set (each test has one of its own), else /tmp; without a
// trailing separator.
KVX_API std::string TemporaryFolder();

// Creates the folder and its missing parents with mode 0700; true when it exists afterwards.
KVX_API bool EnsurePrivateFolder(const std::wstring& folder);

}  // namespace os

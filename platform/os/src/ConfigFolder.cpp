/*
 * Finds the user's configuration, home and temporary folders from the environment, with fallbacks,
 * and creates folder paths for the owner alone. An empty variable counts as unset.
 */
#include "os/ConfigFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "os/TextCodec.h"

namespace os {

std::wstring UserConfigFolder()
{
    // This variable names the folder itself, while XDG_CONFIG_HOME is a parent that gets "/kvx"
    // added.
    if (const char* dir = std::getenv("KVX_CONFIG_DIR"); dir && *dir) return text::FromUtf8(dir);
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return text::FromUtf8(std::string(xdg) + "/kvx");
    return UserHomeFolder() + L"/.config/kvx";
}

std::wstring UserHomeFolder()
{
    if (const char* h = std::getenv("HOME"); h && *h) return text::FromUtf8(h);
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return text::FromUtf8(pw->pw_dir);
    return L"/tmp";
}

std::string TemporaryFolder()
{
    const char* dir = std::getenv("TMPDIR");
    std::string folder = dir && *dir ? dir : "/tmp";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

bool EnsurePrivateFolder(const std::wstring& folder)
{
    std::string path = text::ToUtf8(folder);
    if (path.empty()) return false;
    // Creates each prefix in turn, from 1 to skip a leading slash: "/a/b" makes "/a", then "/a/b".
    // Existing parts keep their permissions.
    for (std::size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/') continue;
        std::string part = path.substr(0, pos);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // EEXIST also arises for a plain file, so the final path is checked to be a folder.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace os

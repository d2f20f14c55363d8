#pragma once

#include <string>

namespace platform_server {

enum class BeneathResult { Opened, Missing, Refused };

// Opens a regular file for reading by a path relative to the folder `dirFd`, never through a
// symbolic link and never outside that folder, in one step that nothing can race: the
// descriptor returned is of the file that was checked. A link anywhere in the path, a "..", or a
// path that is absolute is Refused; a part that does not exist, or a last part that is not a
// regular file, is Missing. `fd` is set only when Opened. `withoutOpenAt2` (for tests) takes the
// way of a kernel without openat2, one folder at a time.
BeneathResult OpenBeneath(int dirFd, const std::string& relative, int& fd, bool withoutOpenAt2 = false);

}  // namespace platform_server

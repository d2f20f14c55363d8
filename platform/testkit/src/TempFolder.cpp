/*
 * Makes uniquely named temporary folders that are deleted with their contents on destruction; one
 * kind also points TMPDIR at its folder meanwhile.
 */
#include "TestKit/TempFolder.h"

#include <cstdlib>

#include "os/ConfigFolder.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace TestKit {

TempFolder::TempFolder(const std::string& prefix)
{
    std::string tmpl = os::TemporaryFolder() + "/" + prefix + "-XXXXXX";
    if (::mkdtemp(tmpl.data())) path_ = tmpl + "/";
}

TempFolder::~TempFolder()
{
    if (Ok()) os::DeleteTree(os::text::FromUtf8(path_));
}

ChildTempFolder::ChildTempFolder() : folder_("kvx-child")
{
    if (const char* dir = std::getenv("TMPDIR")) {
        previous_ = dir;
        had_ = true;
    }
    if (folder_.Ok()) ::setenv("TMPDIR", folder_.Path().c_str(), 1);
}

// The body runs before folder_ is destroyed, so TMPDIR stops naming the folder before it goes.
ChildTempFolder::~ChildTempFolder()
{
    if (had_) ::setenv("TMPDIR", previous_.c_str(), 1);
    else ::unsetenv("TMPDIR");
}

const std::string& ProgramTempFolder()
{
    // Made on the first call, shared by later ones and deleted at normal exit.
    static const TempFolder folder("kvx-tests");
    return folder.Path();
}

}  // namespace TestKit

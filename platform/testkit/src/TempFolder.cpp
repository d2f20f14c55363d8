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

}  // namespace TestKit

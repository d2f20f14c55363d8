// The scheduler's public-file port reaches ModelExtras' service of the process.
#include <gtest/gtest.h>

#include "ModelExtras/KVXPublicFile.h"
#include "TestKit/TempFolder.h"
#include "Utilities/Tools.h"
#include "agent/Neighbours.h"
#include "os/Files.h"

namespace {

TEST(PublicFilePortTest, ReleasingAFolderThroughThePortDropsItsCachedTemplate)
{
    TestKit::TempFolder dir("conductor-pub");
    const CString abs = os::FromNativePath(dir.Path());
    const CString folder = KVX_TOOLS::GetRPathFromAPath(abs);
    IKVXPublicFile* service = GetKVXPublicFile();
    std::vector<QDDETempItem> items;
    // No "QDDE.conf" yet: empty lists, cached for the folder.
    ASSERT_TRUE(service->GetTemplateQDList(folder, L"", items));
    os::WriteFile(abs + L"QDDE.conf", "[Info]\r\nCurrentTemplate=missing.qdde\r\n");
    EXPECT_TRUE(service->GetTemplateQDList(folder, L"", items));

    conductor::IPublicFilePort* port = conductor::GetNeighbours().publicFile;
    EXPECT_TRUE(port->ReleaseProject(folder));
    // Loaded again: the template it names now is missing.
    EXPECT_FALSE(service->GetTemplateQDList(folder, L"", items));
    std::shared_ptr<IPubBIMExMng> manager;
    EXPECT_FALSE(service->GetBIMExtend(folder, manager));
    port->ReleaseProjectData(folder);
}

}  // namespace

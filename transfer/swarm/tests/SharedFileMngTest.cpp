// The process's shared-file map: which file holds each shared key and how much of it peers may have.
#include <gtest/gtest.h>

#include "SwarmTestUtil.h"
#include "store/SharedFileMng.h"

namespace {

const CString kMapKey = L"00112233445566778899aabbccddeeff";

}  // namespace

// Asking for a key the map lacks gives empty text and leaves an empty entry (not shared whole);
// blocks set to none leave none; keys are compared as they are written.
TEST(SharedFileMngTest, EntriesAreMadeOnAskingAndKeysKeepTheirCase)
{
    CSharedFileMng* map = GetSharedFileMng();
    map->Clear();
    SharedFileEntry entry;
    EXPECT_FALSE(map->FindEntry(kMapKey, entry));
    EXPECT_TRUE(map->GetFilePath(kMapKey).IsEmpty());
    ASSERT_TRUE(map->FindEntry(kMapKey, entry));
    EXPECT_TRUE(entry.strFileName.IsEmpty());
    EXPECT_FALSE(map->IsFullShared(kMapKey));

    map->SetBlocks(kMapKey, {1, 4});
    map->SetBlocks(kMapKey, {});
    std::list<int> blocks = {9};
    map->GetBlocks(kMapKey, blocks);
    EXPECT_TRUE(blocks.empty());

    CString upper = kMapKey;
    upper.MakeUpper();
    map->SetFilePath(kMapKey, L"lower.shr");
    map->SetFilePath(upper, L"upper.shr");
    EXPECT_EQ(map->GetFilePath(kMapKey), CString(L"lower.shr"));
    EXPECT_EQ(map->GetFilePath(upper), CString(L"upper.shr"));
    map->Clear();
}

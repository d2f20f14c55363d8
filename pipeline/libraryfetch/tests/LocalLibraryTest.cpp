// The installed library tree: the root from the registry, the quota and bill folders, the names
// searched for and the depth-first search.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ItemVaultGen/InstalledTree.h"
#include "LibraryFetch/PubLibMng.h"
#include "LogLines.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/LogFolder.h"
#include "os/Registry.h"
#include "os/TextCodec.h"

namespace {

const os::registry::Key kKey{os::registry::Root::LocalMachine, L"SOFTWARE\\Tavrelsoft"};

class LocalLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Ok());
        os::registry::SetRegistryFolder(os::text::FromUtf8(m_temp.Path() + "registry"));
        m_root = m_temp.Path() + "root";
    }
    void TearDown() override { os::registry::SetRegistryFolder(L""); }

    void Put(const std::string& relative)
    {
        const std::string path = m_root + "/" + relative;
        std::string folder;
        for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
            folder = path.substr(0, at);
            if (!os::IsDirectory(W(folder))) os::CreateDirectory(W(folder));
        }
        ASSERT_TRUE(os::WriteFile(W(path), "lib"));
    }
    void UseRoot(const std::string& root)
    {
        ASSERT_TRUE(os::registry::CreateKey(kKey));
        ASSERT_TRUE(os::registry::SetString(kKey, L"LibraryPath", W(root).GetString()));
    }
    static std::string Log() { return U(os::GetLogFolder()) + "PubLibMngLog.log"; }

    TestKit::TempFolder m_temp{"libraryfetch-local"};
    std::string m_root;
    std::unique_ptr<ZJPUBLIB::IPubLibMng> m_fetch{GetPubLibMng()};
};

TEST_F(LocalLibrary, QuotaLibrariesAreFoundByTheNameTheSearchDerives)
{
    // The callers pass names with ".mdb": only trailing ".", "d", "e", "k" go, so "X.mdb" is "X.mdb.dek".
    for (const char* f :
         {"1/土建/2/定额库/Steel.dek", "1/土建/2/定额库/sub/deeper/Dec.dek", "1/土建/2/定额库/X.mdb.dek",
          "1/土建/2/定额库/.hidden/Hidden.dek", "1/土建/2/定额库/upper.DEK"})
        Put(f);
    UseRoot(m_root);
    const struct {
        const char* name;
        const char* found;  // relative to the root; null: not found
    } cases[] = {
        {"Steel", "1/土建/2/定额库/Steel.dek"},
        {"Steel.dek", "1/土建/2/定额库/Steel.dek"},
        {"Deck", "1/土建/2/定额库/sub/deeper/Dec.dek"},
        {"X.mdb", "1/土建/2/定额库/X.mdb.dek"},
        {"Hidden", nullptr},  // folders beginning with "." are not entered
        {"upper", nullptr},   // names differing in letter case do not match
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CString path = L"kept";
        const bool found = m_fetch->FindLocalLibrary({1, 2, L"土建", W(c.name), L"G-" + W(c.name)}, path);
        EXPECT_EQ(found, c.found != nullptr);
        EXPECT_EQ(U(path), c.found ? m_root + "/" + c.found : "kept");
    }
    // Journal writes its queue every two seconds: the lines are looked for once every call is made.
    for (const auto& c : cases)
        if (!c.found) {
            EXPECT_TRUE(LogHolds(
                Log(), "目录:" + m_root + "/1/土建/2/定额库中找不到" + c.name + "库文件，GUID:G-" + c.name + "。"))
                << c.name;
        }
}

TEST_F(LocalLibrary, BillLibrariesLieBelowTheBillFolder)
{
    Put("3/清单库/房建/a/Rule.qdk");
    Put("3/清单库/房建/Q.mdb.qdk");
    UseRoot(m_root + "///");
    CString path;
    ASSERT_TRUE(m_fetch->GetLocalLibraryPath({3, L"Rule.qdk", L"B1", L"房建"}, path));
    EXPECT_EQ(U(path), m_root + "/3/清单库/房建/a/Rule.qdk");
    ASSERT_TRUE(m_fetch->GetLocalLibraryPath({3, L"Q.mdb", L"B2", L"房建"}, path));
    EXPECT_EQ(U(path), m_root + "/3/清单库/房建/Q.mdb.qdk");
    EXPECT_FALSE(m_fetch->GetLocalLibraryPath({3, L"Rule", L"B3", L"安装"}, path));
    EXPECT_TRUE(LogHolds(Log(), "目录:" + m_root + "/3/清单库/安装中找不到{Rule}库文件，GUID:B3。"));
}

// The installed library tree the other library readers are tested on holds both demo libraries.
TEST_F(LocalLibrary, TheInstalledTreeHoldsTheDemoLibraries)
{
    std::string error;
    ASSERT_TRUE(ItemVaultGen::WriteInstalledTree(m_root, error)) << error;
    UseRoot(m_root);
    CString path;
    ASSERT_TRUE(
        m_fetch->FindLocalLibrary({ItemVaultGen::kSeries, ItemVaultGen::kQuotaFolderNumber,
                                   ItemVaultGen::kSpecialtyFolder, ItemVaultGen::kQuotaName, ItemVaultGen::kQuotaGuid},
                                  path));
    EXPECT_EQ(U(path), ItemVaultGen::FetchQuotaFolder(m_root + "/") + U(ItemVaultGen::kQuotaName) + ".dek");
    ASSERT_TRUE(m_fetch->GetLocalLibraryPath({ItemVaultGen::kSeries, CString(ItemVaultGen::kBillName) + L".qdk",
                                              ItemVaultGen::kBillGuid, ItemVaultGen::kSpecialtyFolder},
                                             path));
    EXPECT_EQ(U(path), ItemVaultGen::FetchBillFolder(m_root + "/") + U(ItemVaultGen::kBillName) + ".qdk");
}

TEST_F(LocalLibrary, WithoutARootNothingIsFoundAndTheLogSaysWhy)
{
    const std::size_t before = TestKit::FileBytes(Log()).size();  // the lines are fixed: earlier runs' do not count
    const std::string longRoot = m_temp.Path() + std::string(120, 'r');
    os::CreateDirectory(W(longRoot));
    Put("1/清单库/f/L.qdk");
    const struct {
        const char* name;
        int setup;  // 0 no key, 1 no value, 2 empty, 3 missing folder
        const char* line;
    } cases[] = {
        {"no key", 0, "打开tavrelsoft注册表失败。"},
        {"no value", 1, "读取tavrelsoft注册表LibraryPath项失败，可能没有安装造价公共库。"},
        {"empty", 2, "造价公共库目录为空。"},
        {"missing folder", 3, "造价公共库目录不存在。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        os::registry::DeleteKey(kKey);
        if (c.setup >= 1) os::registry::CreateKey(kKey);
        if (c.setup == 2) UseRoot("");
        if (c.setup == 3) UseRoot(m_temp.Path() + "nowhere");
        CString path = L"kept";
        EXPECT_FALSE(m_fetch->GetLocalLibraryPath({1, L"L", L"G", L"f"}, path));
        EXPECT_FALSE(m_fetch->FindLocalLibrary({1, 1, L"f", L"L", L"G"}, path));
        EXPECT_EQ(path, L"kept");
    }
    // A root of any length is read (a fixed buffer would take one of 100 characters for none).
    UseRoot(longRoot);
    CString path;
    EXPECT_FALSE(m_fetch->GetLocalLibraryPath({1, L"L", L"G-long", L"f"}, path));
    // Journal writes its queue every two seconds: the lines are looked for once every call is made.
    for (const auto& c : cases) EXPECT_TRUE(LogHolds(Log(), c.line, before)) << c.name;
    EXPECT_TRUE(LogHolds(Log(), "目录:" + longRoot + "/1/清单库/f中找不到{L}库文件，GUID:G-long。"));
}

}  // namespace

#include <gtest/gtest.h>

#include "PathRules.h"
#include "os/TextCodec.h"

using namespace waypoints;

namespace {

TEST(PathRules, ServerFolderNames)
{
    struct Case {
        const wchar_t* server;
        const wchar_t* own;      // the system's own manager
        const wchar_t* product;  // the product-family managers
    } const cases[] = {
        {L"host:8080/x", L"host 8080 x", L"host 8080 x"},
        {L"http://host:8080/x", L"http   host 8080 x", L"host 8080 x"},
        {L" 10.0.0.1:80 ", L"10.0.0.1 80", L"10.0.0.1 80"},
        {L"a\\b", L"a b", L"a b"},
        {L"", L"", L""},
        {L"..", L"%2E%2E", L"%2E%2E"},  // never the parent folder
        {L".", L"%2E", L"%2E"},
        {L"100%", L"100%25", L"100%25"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ServerFolderName(c.server), c.own) << os::text::ToUtf8(c.server);
        EXPECT_EQ(ProductServerFolderName(c.server), c.product) << os::text::ToUtf8(c.server);
    }
}

TEST(PathRules, SignInValuesBecomeOneFolderName)
{
    struct Case {
        const wchar_t* value;
        const wchar_t* folder;
    } const cases[] = {
        {L"张三", L"张三"},
        {L"7", L"7"},
        {L"", L""},
        {L"..", L"%2E%2E"},
        {L"../../etc", L"..%2F..%2Fetc"},
        {L"a\\..\\b", L"a%5C..%5Cb"},
        {L"a%2Fb", L"a%252Fb"},  // escapes cannot be forged
        {L"tab\there", L"tab%09here"},
        {L"...", L"..."},
    };
    for (const auto& c : cases) EXPECT_EQ(SafeComponent(c.value), c.folder) << os::text::ToUtf8(c.value);
}

TEST(PathRules, InstallBaseIsTwoLevelsUp)
{
    struct Case {
        const wchar_t* exeDir;
        bool has;
        const wchar_t* base;
    } const cases[] = {
        {L"/opt/kvx/bin/", true, L"/opt/"},
        {L"/tmp/t/inst/bin/", true, L"/tmp/t/"},
        {L"/a/b/", true, L"/"},
        {L"/bin/", false, L""},  // a program in the first folder level has no install base
        {L"/", false, L""},
    };
    for (const auto& c : cases) {
        CString base;
        EXPECT_EQ(InstallBaseOf(c.exeDir, base), c.has) << os::text::ToUtf8(c.exeDir);
        if (c.has) {
            EXPECT_EQ(base, c.base) << os::text::ToUtf8(c.exeDir);
        }
    }
}

TEST(PathRules, ProductRootResolvesUpSteps)
{
    struct Case {
        const wchar_t* exeDir;
        const wchar_t* root;
    } const cases[] = {
        {L"/opt/kvx/bin/", L"/opt/kvx/bin/"},
        {L"/opt/kvx/bin/../", L"/opt/kvx/"},
        {L"/opt/kvx/bin/../../lib/", L"/opt/lib/"},
        {L"/a/../../b/", L"/../b/"},  // a step with no folder in front of it stays
        {L"../x/", L"../x/"},
    };
    for (const auto& c : cases) EXPECT_EQ(RootWithoutUpSteps(c.exeDir), c.root) << os::text::ToUtf8(c.exeDir);
}

}  // namespace

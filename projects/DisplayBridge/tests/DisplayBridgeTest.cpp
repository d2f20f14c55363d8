#include <gtest/gtest.h>

#include "DisplayBridge/DisplayBridge.h"

using namespace displaybridge;

namespace {

struct OneModel : IDisplayBridge {
    bool HasModel(const CString& key) override { return key == L"M1"; }
    bool IsFilePresent(const CString&) override { return true; }
    void Download(const CString&, const CString&) override {}
    void Show() override {}
};

}  // namespace

TEST(DisplayBridge, TheStandInHasNoModelUntilATestInstallsItsOwn)
{
    EXPECT_FALSE(GetDisplayBridge()->HasModel(L"M1"));
    EXPECT_FALSE(GetDisplayBridge()->IsFilePresent(L"M1"));
    OneModel own;
    SetDisplayBridge(&own);
    EXPECT_TRUE(GetDisplayBridge()->HasModel(L"M1"));
    EXPECT_FALSE(GetDisplayBridge()->HasModel(L"M2"));
    // The bridge keeps just a pointer to own, which dies with this scope, so it has to be taken
    // out before the test ends.
    SetDisplayBridge(nullptr);
    EXPECT_FALSE(GetDisplayBridge()->HasModel(L"M1"));
}

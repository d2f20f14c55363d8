#include <gtest/gtest.h>

#include <set>

#include "KVXClient/Seams.h"
#include "Reservoir/IPermissionInfo.h"
#include "os/TextCodec.h"

namespace {

struct Rights : KVX_PERMISSION::IPermissionInfo {
    std::set<CString> codes;
    bool HasModuleRight(int) override { return false; }
    bool HasFunctionCode(const CString& code) override { return codes.count(code) != 0; }
    bool HasFunctionName(const CString&) override { return false; }
};

// "id code enabled" of each function handed to the desk.
std::vector<std::string> Listed(const std::vector<StDeskFunction>& functions)
{
    std::vector<std::string> lines;
    for (const StDeskFunction& f : functions)
        lines.push_back(std::to_string(f.Id) + " " + os::text::ToUtf8(f.Name) + " " + os::text::ToUtf8(f.Code) + " " +
                        std::to_string(f.Enabled));
    return lines;
}

}  // namespace

TEST(DeskFunctions, EnabledByTheUsersCodesAndAuthorisationOnlyWhenHeld)
{
    Rights estimator;
    estimator.codes = {L"01001001", L"01001002", L"01001004", L"01001005"};
    EXPECT_EQ(Listed(KVXClient::DeskFunctions(&estimator)),
              (std::vector<std::string>{"40001 打开工程 01001002 1", "40002 删除工程 01001003 0",
                                        "40003 历史工程 01001004 1", "40004 工程明细 01001005 1"}));
    Rights manager;
    manager.codes = {L"01001002", L"01001006"};
    EXPECT_EQ(
        Listed(KVXClient::DeskFunctions(&manager)),
        (std::vector<std::string>{"40001 打开工程 01001002 1", "40002 删除工程 01001003 0", "40003 历史工程 01001004 0",
                                  "40004 工程明细 01001005 0", "40005 工程授权 01001006 1"}));
    EXPECT_EQ(KVXClient::DeskFunctions(nullptr).size(), 4u);
}

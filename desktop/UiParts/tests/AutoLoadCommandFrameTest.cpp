#include <gtest/gtest.h>

#include <unistd.h>
#include <climits>

#include "RibbonTestSupport.h"
#include "UiParts/AutoLoadCommandFrame.h"

using namespace COMMAND;

namespace {

class Counter : public IListener {
public:
    explicit Counter(std::vector<CString>& seen) : m_seen(seen) {}
    void OnExecute(const CString& name) override { m_seen.push_back(name); }

private:
    std::vector<CString>& m_seen;
};

struct Frame : ::testing::Test {
    int appData = 7;
    CString bin = CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/";
    void Load(CAutoLoadCommandFrame& frame, const char* plain = "GetPlainMethods")
    {
        frame.LoadCommand(&appData, TestData(L"Deploy.xml"), bin, plain, "GetEplugMethods");
    }
};

}  // namespace

TEST_F(Frame, MethodsAreNumberedByKindAndTheFirstOfANameKeepsIt)
{
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    CAutoLoadCommandFrame frame;
    Load(frame);
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);  // the current folder is never changed

    // B has no plain entry and is skipped from there; A gives three plain and two interactive.
    std::map<CString, unsigned> ids;
    frame.GetCmdAndIDMap(ids);
    std::map<CString, unsigned> expected{{L"Select", 10000}, {L"Measure", 10001}, {L"Pan", 20000}, {L"Zoom", 20001}};
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(frame.GetCmdID(L"-1"), UINT_MAX);
    EXPECT_EQ(frame.GetCmdID(L"Rotate"), 0u);
    EXPECT_EQ(frame.GetCmdName(20001), L"Zoom");
    EXPECT_EQ(frame.GetCmdName(10002), L"");  // the second Select has an id but no name of its own

    // Activating the second Select activates the first.
    ASSERT_TRUE(frame.SetActiveCmd(10000, 3));
    CBaseMethod* first = frame.GetActivePlainMethod();
    EXPECT_TRUE(frame.SetActiveCmd(10002, 4));
    EXPECT_EQ(frame.GetActivePlainMethod(), first);
    EXPECT_EQ(frame.GetActivePlainMethod()->GetParam(), 4u);
    EXPECT_EQ(frame.GetActivePlainMethod()->GetApplicateData(), &appData);
    EXPECT_FALSE(frame.SetActiveCmd(30000, 0));
    EXPECT_FALSE(frame.SetActiveCmd(9999, 0));
}

TEST_F(Frame, CoexistenceDecidesWhatActivationReleases)
{
    for (bool coexist : {true, false}) {
        CAutoLoadCommandFrame frame(coexist);
        Load(frame);
        std::vector<CString> seen;
        frame.SetActiveCmd(10000, 3);
        CBaseMethod* select = frame.GetActivePlainMethod();
        select->AddListener(new Counter(seen));
        EXPECT_TRUE(frame.SetActiveCmd(20000, 9));
        EXPECT_EQ(select->GetParam(), coexist ? 3u : 0u) << coexist;
        EXPECT_EQ(frame.GetActivePlainMethod(), coexist ? select : nullptr) << coexist;
        frame.SetActiveCmd(10001, 1);  // a second plain method releases the first only
        EXPECT_EQ(select->GetParam(), 0u);
        EXPECT_EQ(frame.GetActiveEplugMethod() != nullptr, coexist) << coexist;
        frame.SetActiveCmd(10000, 2);
        EXPECT_EQ(seen, std::vector<CString>{L"Select"});
    }
}

TEST_F(Frame, WithoutThePlainEntryNameOnlyInteractiveMethodsLoad)
{
    CAutoLoadCommandFrame frame;
    Load(frame, nullptr);
    std::map<CString, unsigned> ids;
    frame.GetCmdAndIDMap(ids);
    // Both libraries give their interactive methods now.
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(frame.GetCmdID(L"Pan"), 20000u);
    EXPECT_TRUE(frame.SetActiveCmd(20003, 5));  // A's Zoom stands for the first Zoom, B's
    EXPECT_EQ(frame.GetActiveEplugMethod()->GetMethodName(), L"Zoom");
    EXPECT_EQ(frame.GetCmdID(L"Zoom"), 20001u);

    CAutoLoadCommandFrame none;
    none.LoadCommand(nullptr, TestData(L"NoSuchDeploy.xml"), bin, "GetPlainMethods", "GetEplugMethods");
    none.GetCmdAndIDMap(ids);
    EXPECT_TRUE(ids.empty());
}

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Utilities/ExProgress.h"

namespace {

// A view that reports a given parent rectangle and records what it was asked to show and over
// which parent.
struct RecordingView : IProgressView {
    static ProgressRect parent;
    static std::vector<ProgressState> updates;
    static std::vector<uikit::Window*> asked;
    static int made;
    ProgressRect GetParentRect(uikit::Window* window) override
    {
        asked.push_back(window);
        return parent;
    }
    void Update(const ProgressState& state) override { updates.push_back(state); }
};
ProgressRect RecordingView::parent;
std::vector<ProgressState> RecordingView::updates;
std::vector<uikit::Window*> RecordingView::asked;
int RecordingView::made = 0;

IProgressView* MakeRecordingView(uikit::Window*)
{
    ++RecordingView::made;
    return new RecordingView;
}

class ExProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RecordingView::parent = ProgressRect();
        RecordingView::updates.clear();
        RecordingView::asked.clear();
        RecordingView::made = 0;
    }
    void TearDown() override { SetProgressViewFactory(nullptr); }
};

}  // namespace

TEST_F(ExProgressTest, KeepsItsStateWithoutAView)
{
    std::unique_ptr<IExProgress> none(GetExProgress());  // deleted without ever being made
    std::unique_ptr<IExProgress> p(GetExProgress());
    p->CreateProgress(nullptr, L"正在处理");
    const ProgressState& s = GetProgressState(p.get());
    EXPECT_TRUE(s.created);
    EXPECT_FALSE(s.visible);
    EXPECT_EQ(s.lower, 0);
    EXPECT_EQ(s.upper, 100);
    p->CreateProgress(nullptr, L"第二次");
    EXPECT_EQ(s.text, L"正在处理");
    p->SetProgressText(L"第二次");
    EXPECT_EQ(s.text, L"第二次");
    p->SetProgressRange(250);
    p->SetProgressPos(125);
    EXPECT_EQ(s.pos * 2, s.upper);
    EXPECT_EQ(s.step, 1);
    p->ShowProgress();
    EXPECT_TRUE(s.visible);
    EXPECT_EQ(s.width, 238);
    EXPECT_EQ(s.height, 50);
}

TEST_F(ExProgressTest, PlacedAcrossTheParentWithItsTopOnTheParentsMiddle)
{
    struct Case {
        ProgressRect parent;
        int left, top;
    };
    const Case cases[] = {
        {{100, 200, 901, 801}, 382, 500},        // odd sizes: the halves round down
        {{-901, -801, -100, -200}, -619, -501},  // left of and above the screen
        {{0, 0, 1, 1}, -118, 0},
        {{10, 20, 10, 20}, -109, 20},  // a parent of no size
    };
    SetProgressViewFactory(&MakeRecordingView);
    for (const Case& c : cases) {
        RecordingView::parent = c.parent;
        std::unique_ptr<IExProgress> p(GetExProgress());
        p->CreateProgress(nullptr, L"正在处理");
        p->ShowProgress();
        const ProgressState& s = GetProgressState(p.get());
        EXPECT_EQ(s.left, c.left) << c.parent.left << "," << c.parent.top;
        EXPECT_EQ(s.top, c.top) << c.parent.left << "," << c.parent.top;
        EXPECT_EQ(s.width, 238);
        EXPECT_EQ(s.height, 50);
        p->ShowProgress();  // the width is already even: a second showing keeps it
        EXPECT_EQ(s.width, 238);
        EXPECT_EQ(s.left, c.left);
    }
}

TEST_F(ExProgressTest, TheViewIsMadeOnceAndSeesEveryChange)
{
    SetProgressViewFactory(&MakeRecordingView);
    {
        std::unique_ptr<IExProgress> unused(GetExProgress());
    }
    EXPECT_EQ(RecordingView::made, 0);  // no window for a box that was never made

    std::unique_ptr<IExProgress> p(GetExProgress());
    p->SetProgressPos(5);  // before CreateProgress there is nothing to show
    EXPECT_TRUE(RecordingView::updates.empty());
    p->CreateProgress(nullptr, L"正在上传");
    p->CreateProgress(nullptr, L"另一个");
    EXPECT_EQ(RecordingView::made, 1);
    ASSERT_FALSE(RecordingView::updates.empty());
    const ProgressState& made = RecordingView::updates.front();
    EXPECT_FALSE(made.visible);  // made hidden, at its made size
    EXPECT_EQ(made.text, L"正在上传");
    EXPECT_EQ(made.width, 238);
    EXPECT_EQ(made.height, 48);
    EXPECT_EQ(made.upper, 100);
    p->SetProgressRange(250);
    p->SetProgressPos(125);
    p->ShowProgress();
    const ProgressState& last = RecordingView::updates.back();
    EXPECT_TRUE(last.visible);
    EXPECT_EQ(last.text, L"正在上传");
    EXPECT_EQ(last.pos, 125);
    EXPECT_EQ(last.upper, 250);
}

// A later CreateProgress keeps the first box and its text but names the parent it is shown over.
TEST_F(ExProgressTest, ShownOverTheParentOfTheLastCreateProgress)
{
    SetProgressViewFactory(&MakeRecordingView);
    auto* first = reinterpret_cast<uikit::Window*>(0x1000);
    auto* second = reinterpret_cast<uikit::Window*>(0x2000);
    std::unique_ptr<IExProgress> p(GetExProgress());
    p->CreateProgress(first, L"正在处理");
    p->CreateProgress(second, L"另一个");
    p->ShowProgress();
    EXPECT_EQ(RecordingView::made, 1);
    EXPECT_EQ(RecordingView::asked, std::vector<uikit::Window*>{second});
    EXPECT_EQ(GetProgressState(p.get()).text, L"正在处理");
}

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RefreshSubject.h"
#include "uikit/Popup.h"

namespace {

// Notes its name and whether the progress window showed its text while it ran.
struct Observer : IRefreshObserver {
    Observer(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    std::vector<std::string>& log;
    std::string name;
    int RefreshAll() override
    {
        bool shown = uikit::IsProgressBarShown() && uikit::GetProgressBarText() == CString(L"正在获取信息等待刷新...");
        log.push_back(name + (shown ? "" : " (no progress)"));
        return 1;
    }
};

}  // namespace

TEST(RefreshSubject, ObserversRunInTheOrderAttachedUnderTheProgressWindow)
{
    struct Case {
        const char* what;
        std::vector<int> attach;  // indexes of observers; -1 attaches null
        std::vector<std::string> expected;
    } cases[] = {
        {"none", {}, {}},
        {"data layer first", {0, 1}, {"data", "panel"}},
        {"twice", {0, 0, 1}, {"data", "data", "panel"}},
        {"null ignored", {-1, 1}, {"panel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log;
        Observer data(log, "data"), panel(log, "panel");
        Observer* observers[] = {&data, &panel};
        Arbor::CRefreshSubject subject;
        for (int i : c.attach) subject.Attach(i < 0 ? nullptr : observers[i]);
        uikit::ShowProgressBar(L"上一步", 0);  // whatever showed before gives way to the refresh's window
        subject.NotifyAll();
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(uikit::IsProgressBarShown());  // closed again, observers or not
    }
}

TEST(RefreshSubject, TheProcessHasOneSubject)
{
    EXPECT_EQ(&Arbor::CRefreshSubject::Instance(), &Arbor::CRefreshSubject::Instance());
}

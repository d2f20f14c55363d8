#include <gtest/gtest.h>

#include "FormBuilder/Contracts.h"

using namespace AutoUI;

namespace {

struct Bare : IControlBase_imp {
    bool DoCreateControl(const CString&, unsigned long, const CRect&, CWnd*, unsigned) override { return true; }
};

// A control that places a window of its choosing.
struct Placing : Bare {
    CWnd* window = nullptr;
    void Place(const CRect& rect) { MoveTo(*window, rect); }
};

}  // namespace

// A control no layout node was given and no dialog registered answers empty texts and no dialog.
TEST(ControlContract, AControlWithoutANodeOrADialogAnswersEmpty)
{
    Bare control;
    EXPECT_EQ(control.GetIdentity(), CString());
    EXPECT_EQ(control.GetHandle(), CString());
    EXPECT_EQ(control.GetData(), CString());
    EXPECT_EQ(control.GetParentDialog(), nullptr);
}

// A copy of a placed control moves its own window even to the rectangle the original was placed at.
TEST(ControlContract, ACopyPlacesItsOwnWindow)
{
    CWnd first, second;
    Placing control;
    control.window = &first;
    const CRect rect{10, 20, 90, 50};
    control.Place(rect);
    for (bool assigned : {false, true}) {
        SCOPED_TRACE(assigned ? "assigned" : "copied");
        second.MoveWindow(CRect{0, 0, 0, 0});
        Placing copy = assigned ? Placing() : Placing(control);
        if (assigned) copy = control;
        copy.window = &second;
        copy.Place(rect);
        EXPECT_EQ(second.GetWindowRect().right, 90);
        EXPECT_EQ(second.GetWindowRect().bottom, 50);
        EXPECT_EQ(copy.GetControlInfo(), control.GetControlInfo());
    }
}

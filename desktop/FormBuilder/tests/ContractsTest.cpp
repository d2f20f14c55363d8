#include <gtest/gtest.h>

#include "FormBuilder/Contracts.h"

using namespace AutoUI;

namespace {

struct Bare : IControlBase_imp {
    bool DoCreateControl(const CString&, unsigned long, const CRect&, CWnd*, unsigned) override { return true; }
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

#include <gtest/gtest.h>

#include "uikit/Clipboard.h"

// Without a UI the clipboard is the process's own text: what was set comes back, Unicode as it is.
TEST(Clipboard, TextSetIsTextGotWithoutAUi)
{
    EXPECT_TRUE(uikit::Clipboard::SetText(L"甲\t乙\r\n\"丙\"\r\n"));
    EXPECT_EQ(uikit::Clipboard::GetText(), CString(L"甲\t乙\r\n\"丙\"\r\n"));
    EXPECT_TRUE(uikit::Clipboard::SetText(L""));
    EXPECT_EQ(uikit::Clipboard::GetText(), CString());
}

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

// A picture replaces the text and the text the picture; emptying drops both.
TEST(Clipboard, PictureTextAndEmptyReplaceOneAnotherWithoutAUi)
{
    uikit::Picture picture;
    picture.width = 2;
    picture.height = 1;
    picture.rgba = {255, 0, 0, 255, 0, 0, 255, 255};
    EXPECT_TRUE(uikit::Clipboard::SetText(L"甲"));
    EXPECT_TRUE(uikit::Clipboard::SetPicture(picture));
    EXPECT_EQ(uikit::Clipboard::GetText(), CString());
    EXPECT_EQ(uikit::Clipboard::GetPicture().rgba, picture.rgba);
    EXPECT_TRUE(uikit::Clipboard::SetText(L"乙"));
    EXPECT_TRUE(uikit::Clipboard::GetPicture().IsEmpty());
    EXPECT_TRUE(uikit::Clipboard::SetPicture(picture));
    EXPECT_TRUE(uikit::Clipboard::Empty());
    EXPECT_TRUE(uikit::Clipboard::GetPicture().IsEmpty());
    EXPECT_EQ(uikit::Clipboard::GetText(), CString());
}

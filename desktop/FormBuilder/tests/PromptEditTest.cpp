/*
 * Drives edit fields through their prompt: while it is on view the field reports empty text, and
 * the wording and its colour are read through calls of their own. Other text, a key press or an
 * emptied prompt ends that state. A colour static is checked for keeping both its colours.
 */
#include <gtest/gtest.h>

#include "FormBuilder/PromptEdit.h"

TEST(PromptEdit, ThePromptReadsEmptyUntilTheUserOrAnotherTextEndsIt)
{
    CXEditPrompt edit;
    EXPECT_TRUE(edit.IsPromptState());
    EXPECT_EQ(edit.GetWindowText(), L"");
    EXPECT_EQ(edit.GetShownPrompt(), L"<Enter text here>");
    EXPECT_EQ(edit.GetCueColour(), uikit::Rgb(119, 121, 118));
    edit.SetPromptColor(uikit::Rgb(0, 150, 0));
    EXPECT_EQ(edit.GetCueColour(), uikit::Rgb(0, 150, 0)) << "the prompt on view takes a new colour";

    // The steps share one field, so order counts: empty text keeps the prompt in step two, but
    // after 甲 it leaves an ordinary empty field.
    struct Step {
        const wchar_t* set;
        bool promptAfter;
        const wchar_t* text;
    } steps[] = {{L"<Enter text here>", true, L""}, {L"", true, L""}, {L"甲", false, L"甲"}, {L"", false, L""}};
    for (const Step& s : steps) {
        edit.SetText(s.set);
        EXPECT_EQ(edit.IsPromptState(), s.promptAfter) << s.set;
        EXPECT_EQ(edit.GetWindowText(), s.text) << s.set;
    }

    edit.Reset();
    edit.KeyPress(L"a");
    EXPECT_EQ(edit.GetWindowText(), L"a") << "the first key empties the prompt first";
    EXPECT_FALSE(edit.IsPromptState());

    CXEditPrompt cleared;
    // Ending the prompt this way leaves its wording in place, so GetWindowText stops hiding it.
    cleared.SetPromptText(L"");
    EXPECT_FALSE(cleared.IsPromptState());
    EXPECT_EQ(cleared.GetWindowText(), L"<Enter text here>") << "the former prompt stays as ordinary text";
    EXPECT_EQ(cleared.GetShownPrompt(), L"<Enter text here>");
}

TEST(PromptEdit, ColourStaticKeepsItsColours)
{
    CColorStatic text(0, L"红字");
    text.SetTextColor(uikit::Rgb(255, 0, 0));
    text.SetBkColor(uikit::Rgb(255, 255, 0));
    EXPECT_EQ(text.GetTextColor(), uikit::Rgb(255, 0, 0));
    EXPECT_EQ(text.GetBkColor(), uikit::Rgb(255, 255, 0));
}

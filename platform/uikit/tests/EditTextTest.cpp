/*
 * Drives Edit controls with simulated typing, keys and caret calls, then checks the text, caret
 * and line count they report. Return takes one of two paths: a multi-line box that wants it
 * inserts a line break, otherwise it reaches the dialog's OnOK. Caret positions count characters
 * from 0, and a line break takes two. The wrapping test derives its window widths from the
 * measured text, so it fixes no glyph width.
 */
#include <gtest/gtest.h>

#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"

using namespace uikit;

namespace {

// The title dialog's shape: OnOK does nothing, so Return never closes it.
class TitleDialog : public Dialog {
public:
    TitleDialog() : Dialog(10510, L"报表标题")
    {
        title = AddControl(std::make_unique<Edit>(10512), 0);
        description = AddControl(std::make_unique<Edit>(10518, true), 1);
        description->SetWantReturn();
        description->SetWordWrap();
        description->MoveWindow(Rect{0, 0, 214, 153});
    }
    // Borrowed pointers: ownership went to AddControl with the unique_ptr.
    Edit* title;
    Edit* description;
    int oks = 0;

protected:
    // Leaving out the base call keeps the dialog open, while the count still shows that Return
    // arrived.
    void OnOK() override { ++oks; }
};

}  // namespace

TEST(EditText, ReturnStartsALineOnlyWhereWanted)
{
    TitleDialog dlg;
    dlg.BeginRun();
    dlg.description->Type(L"第一行");
    dlg.description->SetCaretPos(2);
    dlg.description->PressReturn();
    EXPECT_EQ(dlg.description->GetWindowText(), L"第一\r\n行");
    // The break went in at 2 and is two characters long: 2 + 2 = 4.
    EXPECT_EQ(dlg.description->GetCaretPos(), 4);
    dlg.description->KeyDown(VK_END);
    dlg.description->KeyDown(VK_RETURN);
    EXPECT_EQ(dlg.description->GetWindowText(), L"第一\r\n行\r\n");
    EXPECT_EQ(dlg.description->GetLineCount(), 3);
    EXPECT_EQ(dlg.oks, 0);

    // Return in the title box is the dialog's OK, which does nothing here.
    dlg.title->Type(L"统计表");
    dlg.title->PressReturn();
    EXPECT_EQ(dlg.title->GetWindowText(), L"统计表");
    EXPECT_EQ(dlg.oks, 1);
    EXPECT_FALSE(dlg.IsEnded());

    // A plain dialog ends with IDOK on Return.
    Dialog plain;
    Edit* name = plain.AddControl(std::make_unique<Edit>(1), 0);
    Edit* notes = plain.AddControl(std::make_unique<Edit>(2, true), 0);  // multi-line without want-return
    plain.BeginRun();
    notes->PressReturn();
    EXPECT_TRUE(plain.IsEnded());
    EXPECT_EQ(plain.GetEndCode(), IDOK);
    EXPECT_EQ(notes->GetWindowText(), L"");
    plain.BeginRun();
    name->PressReturn();
    EXPECT_EQ(plain.GetEndCode(), IDOK);

    Edit alone(3);
    alone.PressReturn();  // outside a dialog nothing happens
    EXPECT_EQ(alone.GetWindowText(), L"");
}

TEST(EditText, CaretPositions)
{
    Edit edit(1, true);
    edit.SetWantReturn();
    edit.Type(L"ab\r\ncd");
    EXPECT_EQ(edit.GetCaretPos(), 6);  // typing leaves it after the text
    struct Case {
        int set;
        int caret;
    } cases[] = {{0, 0}, {-5, 0}, {3, 4}, {2, 2}, {99, 6}};  // 3 is inside the line break
    for (const Case& c : cases) {
        edit.SetCaretPos(c.set);
        EXPECT_EQ(edit.GetCaretPos(), c.caret) << c.set;
    }
    // The last case left the caret at 6, on the second line. Home goes to the start of the whole
    // text, not of that line, which would be 4.
    edit.KeyDown(VK_HOME);
    EXPECT_EQ(edit.GetCaretPos(), 0);
    edit.SetCaretToEnd();
    EXPECT_EQ(edit.GetCaretPos(), 6);
}

TEST(EditText, WrapsAtTheWindowWidthInTheDefaultSize)
{
    Edit edit(1, true);
    edit.SetWantReturn();
    edit.SetDefaultTextSize(10);  // 10 points at 96 dpi
    EXPECT_EQ(edit.GetDefaultTextSize(), 10);
    // 10 * 96 / 72 = 13.3, kept as 13 whole pixels.
    EXPECT_EQ(edit.GetFont().pixelHeight, 13);
    CString text = L"本报表统计两个项目的工程量与合价，按专业分组列出每一项的数量、单价和合价。";
    int oneLine = edit.GetTextExtent(text).cx;
    // A third of the text's width plus 10 pixels calls for about three lines; the checks below
    // also accept a fourth.
    edit.MoveWindow(Rect{0, 0, oneLine / 3 + 10, 100});
    edit.Type(text);
    EXPECT_EQ(edit.GetLineCount(), 1);  // no wrapping asked for
    edit.SetWordWrap();
    EXPECT_GE(edit.GetLineCount(), 3);
    EXPECT_LE(edit.GetLineCount(), 4);
    edit.MoveWindow(Rect{0, 0, oneLine + 20, 100});
    EXPECT_EQ(edit.GetLineCount(), 1);
}

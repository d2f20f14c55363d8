/*
 * Drives a menu button on a parent window with scripted menu answers. For each case the script
 * supplies the chosen command, and the parent's handler records the id it hears together with the
 * result it can read at that moment. A last click with the button disabled must reach neither the
 * parent nor the prompter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "uikit/MenuButton.h"
#include "uikit/Prompter.h"

using namespace uikit;

TEST(MenuButton, KeepsTheChosenCommandThenNotifiesTheParent)
{
    Window dialog;
    MenuButton button(1201, L"导出");
    button.Create(&dialog);
    button.GetMenu().AppendMenu(MF_STRING, 32801, L"导出到Excel");
    button.GetMenu().AppendMenu(MF_STRING, 32802, L"导出到PDF");
    std::vector<std::pair<int, int>> seen;  // id, the button's result when told
    // The range takes in the menu's own ids 32801 and 32802 as well as 1201, so a command sent up
    // under its own id would also land in seen and fail the comparison.
    dialog.SetCommandHandler(1, 40000, [&](int id) { seen.emplace_back(id, button.GetMenuResult()); });

    struct Case {
        const char* name;
        int chosen;
    } cases[] = {{"a command", 32802}, {"dismissed", 0}, {"another", 32801}};
    for (const Case& c : cases) {
        ScriptedPrompter script;
        int items = 0;
        script.ExpectMenu(c.chosen, [&](Menu& m) { items = m.GetMenuItemCount(); });
        seen.clear();
        button.Click();
        EXPECT_TRUE(script.AllAnswered()) << c.name;
        EXPECT_EQ(items, 2) << c.name;
        EXPECT_EQ(button.GetMenuResult(), c.chosen) << c.name;
        // The parent hears the button's id, once, after the result is kept.
        EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1201, c.chosen}})) << c.name;
    }

    ScriptedPrompter script;
    button.EnableWindow(false);
    seen.clear();
    button.Click();
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(script.Shown().empty());  // a disabled button drops nothing
}

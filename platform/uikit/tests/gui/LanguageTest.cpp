#include <gtest/gtest.h>
#include <libintl.h>
#include <wx/stockitem.h>
#include <wx/translation.h>
#include <clocale>
#include <cstdio>
#include <string>
#include "uikit/Application.h"

// The client's Chinese stock texts: wx's standard labels and GTK's own come out in Chinese, and the
// number format stays the one every writer of the tree relies on.
TEST(Language, ChineseStockTextsWithNumbersUnchanged)
{
    const std::string numericBefore = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_TRUE(uikit::UseChineseLanguage()) << "the zh_CN.UTF-8 locale or wx's catalogue is missing (scripts/deps.sh)";
    EXPECT_EQ(wxGetStockLabel(wxID_CANCEL, wxSTOCK_NOFLAGS).utf8_string(), "取消");
    EXPECT_EQ(wxGetStockLabel(wxID_OPEN, wxSTOCK_NOFLAGS).utf8_string(), "打开...");
    // GTK's catalogue, as its file chooser asks it.
    bind_textdomain_codeset("gtk30", "UTF-8");
    EXPECT_NE(std::string(dgettext("gtk30", "_Cancel")), "_Cancel");
    EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), numericBefore);
    char number[32];
    std::snprintf(number, sizeof number, "%.2f", 1234.5);
    EXPECT_STREQ(number, "1234.50");

    wxTranslations::Set(nullptr);
    std::setlocale(LC_MESSAGES, "C");
}

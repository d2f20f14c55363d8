#include <gtest/gtest.h>

#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Popup.h"
#include "uikit/Window.h"

using namespace uikit;

TEST(WindowFont, TextExtentFollowsTheFont)
{
    Window w;
    EXPECT_EQ(w.GetFont().pixelHeight, 12);
    Size plain = w.GetTextExtent(L"合价 Total");
    w.SetFont(L"宋体", 24, 400, false, 134);  // the character set is ignored
    Size big = w.GetTextExtent(L"合价 Total");
    EXPECT_GT(big.cx, plain.cx * 3 / 2);
    EXPECT_GT(big.cy, plain.cy * 3 / 2);
    EXPECT_GE(big.cy, 24);

    // Design faces map through one table: the text faces measure alike.
    Window other;
    other.SetFont(L"微软雅黑", 24);
    EXPECT_EQ(other.GetTextExtent(L"合价 Total").cx, big.cx);

    // The CJK face has no bold cut: bold is drawn emboldened on the same advances.
    Window bold;
    bold.SetFont(L"宋体", 24, 700, true);
    EXPECT_EQ(bold.GetFont().weight, 700);
    EXPECT_TRUE(bold.GetFont().italic);
    EXPECT_EQ(bold.GetTextExtent(L"Total WWW").cx, w.GetTextExtent(L"Total WWW").cx);

    EXPECT_EQ(w.GetTextExtent(L"").cx, 0);
    EXPECT_GT(w.GetTextExtent(L"").cy, 0);  // an empty line still has its height
    // Chinese characters are about as wide as the font is high.
    int cjk = w.GetTextExtent(L"钢筋钢筋").cx;
    EXPECT_GE(cjk, 4 * 24 - 4);
    EXPECT_LE(cjk, 4 * 24 + 4);

    int average = w.GetAverageCharWidth();
    EXPECT_GT(average, 24 / 4);
    EXPECT_LT(average, 24);
}

TEST(WindowFont, ScaleByDpi)
{
    ScreenMetrics saved = GetScreenMetrics();
    EXPECT_EQ(saved.vScrollWidth, 16);
    EXPECT_EQ(saved.edgeWidth, 2);
    struct Case {
        int dpi;
        int n;
        int scaled;
    } cases[] = {{96, 24, 24}, {96, 0, 0}, {120, 24, 30}, {144, 15, 23}, {192, 7, 14}, {144, -15, -23}};
    for (const Case& c : cases) {
        ScreenMetrics m = saved;
        m.dpi = c.dpi;
        SetScreenMetrics(m);
        EXPECT_EQ(ScaleByDPI(c.n), c.scaled) << c.dpi << " dpi, " << c.n;
    }
    SetScreenMetrics(saved);
}

TEST(WindowFont, ThePrivateRebarFontMeasuresInItself)
{
    const CString font = CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/common/QVIIFONT.TTF";
    Window symbols;
    symbols.SetFont(L"QVIIFONT", 40);
    // Before, fontconfig stands another face in; after, the grade marks measure as drawn.
    const int before = symbols.GetTextExtent(L"ABCD").cx;
    EXPECT_FALSE(AddPrivateFont(font + L".missing"));
    ASSERT_TRUE(AddPrivateFont(font));
    EXPECT_NE(symbols.GetTextExtent(L"ABCD").cx, before);
}

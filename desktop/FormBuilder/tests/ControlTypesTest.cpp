/*
 * Pins down how style words turn into bits, what size, style and creator a control type name gets,
 * and how two factories work as one. CCtrlTypeHelper turns a type name into functions that take a
 * factory and an id; the tests call these with the default factory or with a CControlFactoryProxy.
 * The proxy passes each request to the caller's factory first and to the fallback when that gives
 * no answer.
 */
#include <gtest/gtest.h>

#include "FormBuilder/ControlTypes.h"
#include "FormBuilder/Factories.h"

using namespace AutoUI;

TEST(StyleWords, SubstringsAnywhereInAnyOrderAndTheSharedValues)
{
    // Words match by substring and by case, so "dt_left" gives 0 while the word padded with x's
    // still counts. WS_DISABLED and DT_VSCROLL both give 0x8000000, so the bits alone can't tell
    // which was written.
    struct Case {
        const wchar_t* text;
        unsigned bits;
    } cases[] = {
        {L"", 0},
        {L"DT_Left|DT_Top", DT_Left | DT_Top},
        {L"DT_Top DT_Left", DT_Left | DT_Top},
        {L"dt_left", 0},
        {L"WS_DISABLED", 0x8000000},
        {L"DT_VSCROLL", 0x8000000},
        {L"BS_BITMAP", 0x80},
        {L"xxDT_Dialog_Resizingxx", DT_Dialog_Resizing},
        {L"DT_HCenter", DT_HCenter},
        // "DT_Center" is not inside "DT_HCenter" or "DT_VCenter": one capital apart.
        {L"DT_VCenter|DT_Center", DT_VCenter | DT_Center},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseStyleWords(c.text), c.bits) << c.text;
}

TEST(ControlTypes, NamesDefaultSizesAndStyles)
{
    CCtrlTypeHelper helper;
    struct Case {
        const wchar_t* type;
        bool valid;
        const wchar_t* width;
        const wchar_t* height;
        unsigned style;
    } cases[] = {
        {L"picture", true, L"60", L"40", 0x50000000},
        {L"combox", true, L"60", L"20", 0x50210003},
        {L"grid", true, L"100", L"80", 0x50010000},
        {L"checkbox", true, L"60", L"20", 0x50010103},
        {L"threestatetree", true, L"60", L"20", 0x50810137},
        {L"Button", false, L"200", L"100", kNoStyle},
        {L"", false, L"200", L"100", kNoStyle},
    };
    CNotifyControlFactory factory;
    for (const Case& c : cases) {
        EXPECT_EQ(helper.Vaild(c.type), c.valid) << c.type;
        CString w, h;
        helper.GetDefaultSize(c.type, w, h);
        EXPECT_EQ(w, c.width) << c.type;
        EXPECT_EQ(h, c.height) << c.type;
        // An unknown name still yields functions that can be called: they answer kNoStyle and a
        // null control.
        EXPECT_EQ(helper.GetStyleFun(c.type)(&factory, L"id"), c.style) << c.type;
        if (!c.valid) {
            EXPECT_EQ(helper.GetCreateFun(c.type)(&factory, L"id"), nullptr);
        }
    }
    std::vector<CString> names;
    // The second call gets the vector as the first left it, so 44 is the size after both calls.
    helper.GetAllType(names);
    helper.GetAllType(names);
    ASSERT_EQ(names.size(), 44u);
    EXPECT_EQ(names.front(), L"text");
    EXPECT_EQ(names[21], L"pictureex");
}

namespace {

struct MarkedControl : IControlBase_imp {
    bool DoCreateControl(const CString&, unsigned long, const CRect&, CWnd*, unsigned) override { return true; }
};

// Creates buttons itself, answers 0 for edits and nothing else.
struct CallerFactory : IControlFactory {
    // The factory owns this control and hands out its address, so whoever calls CreateButton here
    // must not delete it.
    MarkedControl made;
    IControlBase* CreateButton(const CString&) override { return &made; }
    unsigned GetEditStyle(const CString&) const override { return 0; }
};

struct CountingDefault : CNotifyControlFactory {
    int creates = 0;
    IControlBase* CreateEdit(const CString&) override
    {
        ++creates;
        return nullptr;
    }
};

}  // namespace

TEST(ControlTypes, ThePairAsksTheCallerFirstAndOnlyNoAnswerFallsBack)
{
    CallerFactory caller;
    CountingDefault fallback;
    CControlFactoryProxy pair(&caller, &fallback);
    CCtrlTypeHelper helper;
    EXPECT_EQ(helper.GetCreateFun(L"checkbox")(&pair, L""), &caller.made);
    EXPECT_EQ(helper.GetStyleFun(L"checkbox")(&pair, L""), 0x50010103u)
        << "the caller's no-answer gets the default style";
    EXPECT_EQ(helper.GetStyleFun(L"edit")(&pair, L""), 0u) << "a caller's 0 is an answer";
    // CallerFactory has no CreateEdit of its own, so the request must reach the fallback, exactly
    // once.
    helper.GetCreateFun(L"edit")(&pair, L"");
    EXPECT_EQ(fallback.creates, 1);
}

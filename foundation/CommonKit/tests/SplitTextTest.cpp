/*
 * Checks how SplitCString cuts a text: leading and inner empty pieces are kept, but a separator at
 * the very end adds no piece, so "," gives one empty piece and an empty source none.
 */
#include <gtest/gtest.h>

#include "CommonKit/Toolbox.h"

using TKVX_TOOLBOX::SplitCString;

namespace {

struct SplitCase {
    const wchar_t* source;
    const wchar_t* separator;
    std::vector<CString> pieces;
};

TEST(SplitText, SplitsByTheDesignRule)
{
    const SplitCase cases[] = {
        {L"a,b,,c,", L",", {L"a", L"b", L"", L"c"}},
        {L",a", L",", {L"", L"a"}},
        {L"", L",", {}},
        {L",", L",", {L""}},
        {L"abc", L",", {L"abc"}},
        {L"一||二||三", L"||", {L"一", L"二", L"三"}},
    };
    for (const auto& c : cases) {
        // A new vector per source, so pieces of one case cannot reach the next.
        std::vector<CString> out;
        SplitCString(c.source, c.separator, out);
        EXPECT_EQ(out, c.pieces) << "source: " << CString(c.source).size();
    }
}

}  // namespace

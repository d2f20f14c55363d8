#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "FontSetup.h"

namespace {

// What the drawing gets for a request: the face's file and the rendering it is given, then the
// fall-back faces in order (a glyph the face lacks is taken from the first that has it).
struct Answer {
    std::string matched;
    std::vector<std::string> order;
};

std::string Describe(FcPattern* font)
{
    std::string out;
    FcChar8* text = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &text) == FcResultMatch) out += reinterpret_cast<char*>(text);
    FcBool flag = FcFalse;
    int value = 0;
    FcMatrix* matrix = nullptr;
    out += " embolden=" + std::to_string(FcPatternGetBool(font, FC_EMBOLDEN, 0, &flag) == FcResultMatch && flag);
    out += " antialias=" + std::to_string(FcPatternGetBool(font, FC_ANTIALIAS, 0, &flag) == FcResultMatch && flag);
    out += " hintstyle=" +
           std::to_string(FcPatternGetInteger(font, FC_HINT_STYLE, 0, &value) == FcResultMatch ? value : -1);
    out += " lcdfilter=" +
           std::to_string(FcPatternGetInteger(font, FC_LCD_FILTER, 0, &value) == FcResultMatch ? value : -1);
    if (FcPatternGetMatrix(font, FC_MATRIX, 0, &matrix) == FcResultMatch)
        out += " matrix=" + std::to_string(matrix->xx) + "," + std::to_string(matrix->xy);
    return out;
}

Answer Ask(FcConfig* config, const char* request)
{
    Answer answer;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(request));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* font = FcFontMatch(config, pattern, &result)) {
        answer.matched = Describe(font);
        FcPatternDestroy(font);
    }
    if (FcFontSet* set = FcFontSort(config, pattern, FcTrue, nullptr, &result)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                answer.order.emplace_back(reinterpret_cast<char*>(file));
        }
        FcFontSetDestroy(set);
    }
    FcPatternDestroy(pattern);
    return answer;
}

}  // namespace

// The program's own configuration keeps what the exported drawings rely on: every request of theirs
// (the text face, bold and slanted, the default family) gets the same face, rendering and
// emboldening, and the same fall-back order, as under the system's configuration.
TEST(BatchFonts, TheDrawingsRequestsAreAnsweredAsByTheSystemsConfiguration)
{
    if (std::getenv("FONTCONFIG_FILE")) GTEST_SKIP() << "FONTCONFIG_FILE is set";
    FcConfig* system = FcInitLoadConfigAndFonts();
    ASSERT_NE(system, nullptr);
    UseBatchFontConfiguration();
    FcConfig* batch = FcConfigGetCurrent();
    ASSERT_NE(batch, system);
    // The drawings ask for the text face (every design face but their own symbol face maps to it);
    // a layout without a family takes sans-serif. Serif and monospace, which they never ask for, fall
    // back in another order without the system's rules for the URW faces.
    for (const char* request : {"WenQuanYi Micro Hei", "WenQuanYi Micro Hei:bold", "WenQuanYi Micro Hei:italic",
                                "WenQuanYi Micro Hei:bold:italic", "sans-serif", "sans-serif:bold"}) {
        SCOPED_TRACE(request);
        const Answer expected = Ask(system, request), got = Ask(batch, request);
        EXPECT_EQ(got.matched, expected.matched);
        EXPECT_EQ(got.order, expected.order);
    }
    FcConfigDestroy(system);
}

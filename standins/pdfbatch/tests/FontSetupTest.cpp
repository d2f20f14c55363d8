#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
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

// The faces a configuration holds (their files).
std::set<std::string> Faces(FcConfig* config)
{
    std::set<std::string> faces;
    FcFontSet* set = FcConfigGetFonts(config, FcSetSystem);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
            faces.insert(reinterpret_cast<char*>(file));
    }
    return faces;
}

// The program's own configuration holds only the faces the exported drawings meet and keeps what they rely
// on: every request of theirs (the text face, bold and slanted, the default family) gets the same face,
// rendering and emboldening as under the system's configuration, and its fall-back faces come in the
// system's order.
TEST(BatchFonts, TheDrawingsRequestsAreAnsweredAsByTheSystemsConfiguration)
{
    if (std::getenv("FONTCONFIG_FILE")) GTEST_SKIP() << "FONTCONFIG_FILE is set";
    FcConfig* system = FcInitLoadConfigAndFonts();
    ASSERT_NE(system, nullptr);
    UseBatchFontConfiguration();
    FcConfig* batch = FcConfigGetCurrent();
    ASSERT_NE(batch, system);
    const std::set<std::string> held = Faces(batch);
    EXPECT_LT(held.size(), Faces(system).size()) << "only the faces the drawings meet";
    // The drawings ask for the text face (every design face but their own symbol face maps to it);
    // a layout without a family takes sans-serif.
    for (const char* request : {"WenQuanYi Micro Hei", "WenQuanYi Micro Hei:bold", "WenQuanYi Micro Hei:italic",
                                "WenQuanYi Micro Hei:bold:italic", "sans-serif", "sans-serif:bold"}) {
        SCOPED_TRACE(request);
        const Answer expected = Ask(system, request), got = Ask(batch, request);
        EXPECT_EQ(got.matched, expected.matched);
        std::vector<std::string> order;
        for (const std::string& face : expected.order)
            if (held.count(face)) order.push_back(face);
        ASSERT_FALSE(order.empty());
        EXPECT_EQ(got.order, order);
    }
    FcConfigDestroy(system);
}

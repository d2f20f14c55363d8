/*
 * Checks which class id a drawing's discipline label gets, with 其它 as the fallback and 0 when that
 * class is missing too.
 */
#include <gtest/gtest.h>

#include "Classification.h"
#include "os/TextCodec.h"

using SvcExtract_Serv::StPdfClassifyInfo;

TEST(DrawingClassification, LabelsToClassificationIds)
{
    const auto map = PDF_EXT::DisciplineMap();
    const std::vector<StPdfClassifyInfo> classes = {
        {11, L"建筑", 0}, {12, L"强电", 0}, {13, L"其它", 0}, {0, L"暖通", 0}, {14, L"给排水", 0}};
    // 电气 has no class of its own in the list and gets 12 through 强电; 暖通 is listed, but with id 0,
    // and gets 13.
    const struct {
        const wchar_t* label;
        int id;
    } kCases[] = {{L"建筑", 11},     {L"电气", 12}, {L"强电", 12}, {L"给排水", 14},
                  {L"未知专业", 13}, {L"暖通", 13}, {L"", 13}};
    for (const auto& c : kCases)
        EXPECT_EQ(PDF_EXT::ClassifyId(map, classes, c.label), c.id) << os::text::ToUtf8(c.label);
    EXPECT_EQ(PDF_EXT::ClassifyId(map, {{11, L"建筑", 0}}, L"未知专业"), 0) << "no 其它";
    EXPECT_EQ(PDF_EXT::ClassifyId(map, {}, L"建筑"), 0);
}

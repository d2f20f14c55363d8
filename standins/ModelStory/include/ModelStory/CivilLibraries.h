#pragma once

#include <string>
#include <vector>

// The civil-works project's item libraries, as its model names them, the demo item libraries hold
// them and its results use them: one table, so a library look-up of a result's item finds it (or,
// for the one missing code of each kind, takes the fallback path). Header only: the library writer
// of the installed tree reads it without linking the story.
namespace ModelFixtureGen {

struct CivilLibrarySettings {
    const wchar_t* billGuid;
    const wchar_t* billName;  // also the bill library's file name without ".qdk"
    const wchar_t* quotaGuid;
    const wchar_t* quotaName;    // also the quota library's file name without ".dek"
    const wchar_t* quotaFolder;  // the specialty folder of the installed quota and bill libraries
    int quotaNumber;             // the quota library's folder number below it
};

inline constexpr CivilLibrarySettings kCivilLibraries = {
    L"7D3E2A10-0C4B-4F7A-9B51-QD2013000001",
    L"房屋建筑与装饰工程工程量计算规范",
    L"7D3E2A10-0C4B-4F7A-9B51-DE2013000001",
    L"房屋建筑与装饰工程消耗量定额",
    L"土建",
    1,
};

struct CivilChapter {
    const wchar_t* code;
    const wchar_t* name;
};

// Who takes an item besides the libraries.
enum class CivilItemUse {
    Results,     // the bill or quota table of "CalResult.mdb", in table order
    OtherItems,  // "QTResult.xml"'s other items
};

struct CivilItem {
    bool bill;  // a bill item (".qdk"), else a quota item (".dek")
    const wchar_t* code;
    const wchar_t* name;
    const wchar_t* unit;
    const wchar_t* features;  // bill items: feature and work-content texts
    const wchar_t* content;
    std::vector<CivilChapter> path;  // top chapter first
    CivilItemUse use;
    bool inLibrary;      // false for the one code of each kind no library holds
    int chapterSet = 1;  // bill items: the chapter set (1 the main one, 0 the appendix)
};

inline const std::vector<CivilItem>& CivilItems()
{
    using U = CivilItemUse;
    static const std::vector<CivilItem> items = {
        {true,
         L"010101001",
         L"平整场地",
         L"m2",
         L"土壤类别",
         L"场地找平",
         {{L"0101", L"土石方工程"}, {L"010101", L"土方工程"}},
         U::Results,
         true},
        {true,
         L"010401003",
         L"实心砖墙",
         L"m3",
         L"砖品种、规格、强度等级",
         L"砌砖",
         {{L"0104", L"砌筑工程"}, {L"010401", L"砖砌体"}},
         U::Results,
         false},
        {true,
         L"010101002",
         L"挖一般土方",
         L"m3",
         L"挖土深度",
         L"排地表水",
         {{L"0101", L"土石方工程"}, {L"010101", L"土方工程"}},
         U::Results,
         true},
        {true,
         L"010502001",
         L"矩形柱",
         L"m3",
         L"混凝土种类",
         L"模板及支架",
         {{L"0105", L"混凝土及钢筋混凝土工程"}, {L"010502", L"现浇混凝土柱"}},
         U::Results,
         true},
        {true,
         L"010503002",
         L"矩形梁",
         L"m3",
         L"混凝土种类",
         L"模板及支架",
         {{L"0105", L"混凝土及钢筋混凝土工程"}, {L"010503", L"现浇混凝土梁"}},
         U::Results,
         true},
        {true,
         L"010505001",
         L"有梁板",
         L"m3",
         L"混凝土种类",
         L"模板及支架",
         {{L"0105", L"混凝土及钢筋混凝土工程"}, {L"010505", L"现浇混凝土板"}},
         U::Results,
         true},
        {true,
         L"011701001",
         L"综合脚手架",
         L"m2",
         L"建筑结构形式",
         L"场内外材料搬运",
         {{L"A", L"附录"}, {L"A.1", L"措施项目"}},
         U::OtherItems,
         true,
         0},
        {false,
         L"1-1",
         L"平整场地",
         L"100m2",
         L"",
         L"",
         {{L"A", L"建筑工程"}, {L"A.1", L"土石方工程"}},
         U::Results,
         true},
        {false, L"4-1", L"砖墙", L"10m3", L"", L"", {{L"A", L"建筑工程"}, {L"A.4", L"砌筑工程"}}, U::Results, false},
        {false,
         L"1-2",
         L"人工挖一般土方",
         L"10m3",
         L"",
         L"",
         {{L"A", L"建筑工程"}, {L"A.1", L"土石方工程"}},
         U::Results,
         true},
        {false,
         L"5-1",
         L"现浇混凝土 矩形柱",
         L"10m3",
         L"",
         L"",
         {{L"A", L"建筑工程"}, {L"A.5", L"混凝土及钢筋混凝土工程"}, {L"A.5.1", L"现浇混凝土"}},
         U::Results,
         true},
        {false,
         L"5-2",
         L"现浇混凝土 矩形梁",
         L"10m3",
         L"",
         L"",
         {{L"A", L"建筑工程"}, {L"A.5", L"混凝土及钢筋混凝土工程"}, {L"A.5.1", L"现浇混凝土"}},
         U::Results,
         true},
        {false,
         L"5-3",
         L"现浇混凝土 有梁板",
         L"10m3",
         L"",
         L"",
         {{L"A", L"建筑工程"}, {L"A.5", L"混凝土及钢筋混凝土工程"}, {L"A.5.1", L"现浇混凝土"}},
         U::Results,
         true},
        {false,
         L"A12-1",
         L"综合脚手架 多层",
         L"100m2",
         L"",
         L"",
         {{L"A", L"建筑工程"}, {L"A.12", L"脚手架工程"}},
         U::OtherItems,
         true},
        {false,
         L"A13-5",
         L"垂直运输 20m以内",
         L"100m2",
         L"",
         L"",
         {{L"A", L"建筑工程"}, {L"A.13", L"垂直运输工程"}},
         U::OtherItems,
         true},
    };
    return items;
}

// The table's items of one kind and use, in table order.
inline std::vector<const CivilItem*> CivilItemsOf(bool bill, CivilItemUse use)
{
    std::vector<const CivilItem*> out;
    for (const CivilItem& i : CivilItems())
        if (i.bill == bill && i.use == use) out.push_back(&i);
    return out;
}

// The table's one item by code and kind; nullptr when it lists none.
inline const CivilItem* FindCivilItem(bool bill, const std::wstring& code)
{
    for (const CivilItem& i : CivilItems())
        if (i.bill == bill && code == i.code) return &i;
    return nullptr;
}

}  // namespace ModelFixtureGen

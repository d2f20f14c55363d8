#pragma once

// The installation project's item libraries, as its model names them and the demo item libraries
// hold them: the installed library tree files the bill library (not the norm library) and the
// platform server hands out both. Header only, as CivilLibraries.h: the library writer of the
// installed tree reads it without linking the story.
#include <vector>

#include "ModelStory/CivilLibraries.h"

namespace ModelFixtureGen {

struct InstallLibrarySettings {
    const wchar_t* billGuid;
    const wchar_t* billName;    // also the bill library's file name without ".qdk" and the model's bill model
    const wchar_t* billFolder;  // the fetcher's bill folder below "清单库"
    const wchar_t* quotaGuid;
    const wchar_t* quotaName;    // also the norm library's file name without ".dek" and the model's quota model
    const wchar_t* quotaFolder;  // the fetcher's specialty folder of the norm library
    int quotaNumber;             // the norm library's folder number below it
};

inline constexpr InstallLibrarySettings kInstallLibraries = {
    L"7D3E2A10-0C4B-4F7A-9B51-QA2013000001",
    L"通用安装工程工程量计算规范",
    L"安装",
    L"7D3E2A10-0C4B-4F7A-9B51-DA20170000001",
    L"通用安装工程消耗量定额",
    L"安装",
    1,
};

// The installation project's library items, in the civil table's record: the results cycle through the
// bill items (their codes with the serial "001") and the norm items; the libraries leave out the one
// code of each kind marked, so a reader takes its fallback path.
inline const std::vector<CivilItem>& InstallItems()
{
    using U = CivilItemUse;
    static const std::vector<CivilItem> items = {
        {true,
         L"031001001",
         L"镀锌钢管",
         L"m",
         L"安装部位、介质、规格",
         L"管道安装",
         {{L"0310", L"给排水、采暖、燃气工程"}, {L"031001", L"给排水、采暖、燃气管道"}},
         U::Results,
         true},
        {true,
         L"031003001",
         L"螺纹阀门",
         L"个",
         L"类型、材质、规格",
         L"阀门安装",
         {{L"0310", L"给排水、采暖、燃气工程"}, {L"031003", L"管道附件"}},
         U::Results,
         true},
        {true,
         L"030411001",
         L"配管",
         L"m",
         L"名称、材质、规格",
         L"电线管路敷设",
         {{L"0304", L"电气设备安装工程"}, {L"030411", L"配管、配线"}},
         U::Results,
         true},
        {true,
         L"030999001",
         L"自编清单",
         L"项",
         L"",
         L"",
         {{L"0309", L"自编"}, {L"030999", L"自编"}},
         U::Results,
         false},
        {false,
         L"10-1",
         L"镀锌钢管 螺纹连接 DN25",
         L"10m",
         L"",
         L"",
         {{L"C.10", L"给排水、采暖、燃气工程"}, {L"C.10.1", L"管道安装"}},
         U::Results,
         true},
        {false,
         L"10-420",
         L"螺纹阀门 DN25",
         L"个",
         L"",
         L"",
         {{L"C.10", L"给排水、采暖、燃气工程"}, {L"C.10.3", L"管道附件"}},
         U::Results,
         true},
        {false,
         L"4-1142",
         L"砖、混凝土结构暗配 钢管",
         L"100m",
         L"",
         L"",
         {{L"C.4", L"电气设备安装工程"}, {L"C.4.11", L"配管配线"}},
         U::Results,
         true},
        {false, L"9-99", L"补充定额", L"项", L"", L"", {{L"C.9", L"补充"}}, U::Results, false},
    };
    return items;
}

// The installation calculation items the platform server's extraction seed holds (project type 3,
// `sl_cal_item`) and the result rows name by code. The last code is in no seed, so its rows keep an
// empty item name.
struct InstallCalcItem {
    int id;            // the seed row's id; 0 for the code the seed lacks
    int code;          // what a result row's calculation-item text holds
    const char* name;  // UTF-8; the name the blocking module asks the server for
};

inline constexpr InstallCalcItem kInstallCalcItems[] = {
    {21, 3101, "管道长度"},   {22, 3102, "构件数量"}, {23, 3103, "桥架长度"}, {24, 3104, "构件长度"},
    {25, 3105, "风法兰长度"}, {26, 3106, "工程量"},   {0, 3199, ""},
};

// The table's items of one kind, in table order.
inline std::vector<const CivilItem*> InstallItemsOf(bool bill)
{
    std::vector<const CivilItem*> out;
    for (const CivilItem& i : InstallItems())
        if (i.bill == bill) out.push_back(&i);
    return out;
}

}  // namespace ModelFixtureGen

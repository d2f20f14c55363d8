/*
 * Maps the numeric codes of additions and deductions to the names shown in formula texts.
 * Additions are searched directly in their table, while deductions are searched in a list that is
 * built once, on the first lookup. With QVRESULT_V1 both lookups show older contents: fewer rows
 * and some former names, derived from the same current tables so that the shared names are kept in
 * one place.
 */
#include "formula/AdjustKinds.h"

#include <iterator>
#include <mutex>
#include <vector>

namespace {

// Several codes share a name; the first row with a code wins.
const AdjustKind AdditionKinds[] = {
    {1, L"墙洞侧壁"},
    {2, L"门.窗侧壁"},
    {3, L"填充墙侧壁"},
    {26, L"S>1m2墙洞"},
    {27, L"S>1m2门.窗.填充墙侧壁"},
    {4, L"壁龛侧壁"},
    {5, L"板洞侧壁"},
    {25, L">1m2板洞侧壁"},
    {6, L"起卷高度"},
    {8, L"柱侧"},
    {9, L"框梁侧面"},
    {10, L"框梁侧面"},
    {11, L"框梁侧面"},
    {12, L"次梁侧面"},
    {13, L"次梁侧面"},
    {14, L"次梁侧面"},
    {16, L"梁侧面"},
    {17, L"梁侧面"},
    {18, L"梁侧面"},
    {-9, L"框梁侧面"},
    {-12, L"次梁侧面"},
    {-16, L"梁侧面"},
    {20, L"端部"},
    {21, L"端部"},
    {22, L"端部"},
    {23, L"端部"},
    {24, L"飘窗侧壁"},
    {28, L"端部"},
    {29, L"端部"},
    {30, L"端部"},
    {31, L"杯口底"},
    {34, L"井坑底模板"},
    {35, L"加端部"},
    {36, L"加壁龛内壁"},
    {37, L"加壁龛侧壁"},
    {32, L"垫层土方"},
    {33, L"砖模土方"},
    {38, L"侧面模板"},
    {39, L"侧面模板(不算重叠侧)"},
    {40, L"底部模板"},
    {41, L"凸出墙面>2cm的梁侧(圈梁)"},
    {42, L"上端部"},
    {43, L"下端部"},
    {44, L"端部"},
    {45, L"梁侧面"},
    {46, L"凸出墙面>2cm的导墙侧"},
    {47, L"窗台侧面"},
    {48, L"S>1m2门.窗侧壁"},
};

// Codes are the keys here, not names: 89 and 95 both read "砖模", and 10010 and 10013 share a name
// too, so a name cannot be turned back into one code. The macro build takes its names from this
// table as well, so a changed name shows there too unless kRenamedDeductions covers its code.
const AdjustKind kDeductionRows[] = {
    {-2, L"搁置"},
    {1, L"交叉"},
    {8, L"内部"},
    {42, L"门窗框"},
    {63, L"踢脚"},
    {64, L"墙裙"},
    {77, L"柱踢脚"},
    {78, L"柱墙裙"},
    {89, L"砖模"},
    {99, L"内部立面装饰"},
    {10004, L"斜板下部"},
    {10005, L"斜板上部"},
    {10006, L"螺旋板下部"},
    {10007, L"螺旋板上部"},
    {10008, L"跨层量"},
    {37, L"门"},
    {38, L"窗"},
    {79, L"墙洞"},
    {40, L"壁龛"},
    {104, L"S>0.3m2壁龛"},
    {41, L"S>0.3m2墙洞"},
    {84, L"S>1m2墙洞"},
    {39, L"飘窗"},
    {10, L"填充墙"},
    {85, L"S>1m2门.窗.填充墙"},
    {168, L"S>1m2门.窗"},
    {72, L"平行梁"},
    {26, L"平行框架梁"},
    {27, L"平行次梁"},
    {28, L"平行独立梁"},
    {73, L"梁端"},
    {23, L"框架梁端部"},
    {25, L"次梁端部"},
    {24, L"独立梁端部"},
    {50, L"集水井(井坑)"},
    {31, L"梁(凸出墙面>2cm)"},
    {32, L"梁(凸出墙面<2cm)"},
    {16, L"砼柱(凸出墙面>2cm)"},
    {17, L"砼柱(凸出墙面<2cm)"},
    {10010, L"柱(凸出墙面>2cm)"},
    {105, L"梁(凸出墙面)"},
    {106, L"扣砼墙(≥梁宽)"},
    {10013, L"柱(凸出墙面>2cm)"},
    {110, L"圈梁(凸出墙面>2cm)"},
    {111, L"圈梁(0≤凸出墙面≤2cm)"},
    {129, L"左侧板"},
    {130, L"右侧板"},
    {131, L"上挑板"},
    {132, L"下挑板)"},
    {10016, L"斜满基下部"},
    {10017, L"斜满基上部"},
    {154, L"扣导墙（凸出墙面>2cm）"},
    {155, L"扣导墙（0≤凸出墙面≤2cm）"},
    {166, L"不平行砼墙"},
    {10018, L"窗台(凸出墙面>2cm)"},
    {45, L"杯形基"},
    {48, L"设备基"},
    {51, L"排水沟"},
    {56, L"杯形基土方"},
    {59, L"设备基土方"},
    {61, L"集水井土方"},
    {67, L"沿沟"},
    {68, L"台阶"},
    {69, L"设计室外地坪标高以下基础实体"},
    {70, L"设计室外地坪标高c以下地下室"},
    {71, L"平行相交的自身实体"},
    {10001, L"施工段"},
    {62, L"垫层位置土方"},
    {2, L"玻璃幕墙"},
    {3, L"电梯井墙"},
    {4, L"砼外墙"},
    {5, L"砼内墙"},
    {6, L"砖外墙"},
    {7, L"砖内墙"},
    {80, L"砼墙(不扣重叠边线)"},
    {11, L"砼柱"},
    {12, L"砖柱"},
    {13, L"暗柱"},
    {14, L"构造柱"},
    {133, L"构造柱(不含马牙槎)"},
    {15, L"S>0.3m2柱"},
    {157, L"S>1m2柱"},
    {81, L"砼柱(不扣重叠边线)"},
    {88, L"构造柱(不扣重叠边线)"},
    {86, L"独立柱"},
    {18, L"框架梁"},
    {19, L"次梁"},
    {20, L"独立梁"},
    {21, L"圈梁"},
    {22, L"过梁"},
    {100, L"窗台"},
    {151, L"连梁"},
    {29, L"梁"},
    {30, L"梁(不扣重叠边线)"},
    {33, L"现浇板"},
    {34, L"预制板"},
    {82, L"现浇板(不扣重叠边线)"},
    {143, L"预制板(不扣重叠边线)"},
    {97, L"螺旋板"},
    {92, L"拱形板"},
    {35, L"楼梯"},
    {36, L"板洞"},
    {83, L"S>1m2板洞"},
    {43, L"满堂基"},
    {44, L"独立基"},
    {46, L"砼条基"},
    {47, L"砖石条基"},
    {49, L"基础梁"},
    {54, L"满堂基土方"},
    {55, L"独立基土方"},
    {57, L"砼条基土方"},
    {58, L"砖石条基土方"},
    {60, L"基础梁土方"},
    {91, L"独立基"},
    {93, L"砼条基"},
    {90, L"满堂基"},
    {94, L"砖条基"},
    {135, L"土方"},
    {76, L"梁"},
    {74, L"主墙"},
    {169, L"斜墙"},
    {75, L"间壁墙"},
    {96, L"老虎窗"},
    {98, L"S>0.3m2立面洞口"},
    {101, L"实体集水井（含垫层）"},
    {102, L"实体集水井土方"},
    {103, L"自定义线性构件"},
    {144, L"自定义线性构件(不扣重叠边线)"},
    {145, L"外墙节点"},
    {146, L"外墙节点(不扣重叠边线)"},
    {10000, L"吊顶上部"},
    {10002, L"后浇带"},
    {10003, L"基础后浇带"},
    {10009, L"天井"},
    {10011, L"平行砖墙（不扣重叠边线）"},
    {10012, L"飘窗"},
    {109, L"圈梁(不扣重叠边线)"},
    {95, L"砖模"},
    {113, L"满堂基实体"},
    {114, L"满堂基垫层"},
    {115, L"满堂基砖模"},
    {116, L"独立基实体"},
    {117, L"独立基垫层"},
    {118, L"独立基砖模"},
    {119, L"砼条基实体"},
    {120, L"砼条基垫层"},
    {121, L"砼条基砖模"},
    {122, L"砖石条基实体"},
    {123, L"砖石条基垫层"},
    {124, L"基础梁实体"},
    {125, L"基础梁垫层"},
    {126, L"基础梁砖模"},
    {127, L"实体集水井实体"},
    {128, L"实体集水井垫层"},
    {10015, L"埋没构件体积"},
    {10014, L"地下室体积"},
    {147, L"地下室范围"},
    {112, L"实体(多义构件)"},
    {52, L"垫层"},
    {134, L"土方"},
    {136, L"梯段"},
    {137, L"门垛"},
    {138, L"柱帽"},
    {139, L"柱帽(不扣重叠边线)"},
    {150, L"柱墩"},
    {140, L"钢柱"},
    {141, L"钢梁"},
    {142, L"钢板"},
    {148, L"框架梁(梁下有墙)"},
    {149, L"次梁(梁下有墙)"},
    {65, L"扣阳台"},
    {66, L"扣雨篷"},
    {156, L"扣满堂基（不扣重叠边线）"},
    {152, L"扣导墙"},
    {153, L"扣导墙(不扣重叠边线)"},
    {158, L"扣井坑"},
    {159, L"几何基础"},
    {160, L"几何墙"},
    {161, L"几何梁"},
    {162, L"几何板"},
    {163, L"几何楼梯"},
    {164, L"几何柱"},
    {165, L"其它构件"},
    {167, L"S>0.3m2梁洞"},
};

#ifdef QVRESULT_V1
// The older tables: the first 40 addition rows (up to code 40), code 33 under its former name; the
// deductions in their former order, four of them under former names. The two lists of former names
// are apart because a code names different kinds in the two tables (33 is a deduction "现浇板").
constexpr std::size_t kAdditionRowCount = 40;
// A row here only replaces a name. The code must also stand among the first 40 addition rows, or
// FindAdditionKindName never gets as far as this list.
const AdjustKind kRenamedAdditions[] = {{33, L"砖胎模土方"}};
// Code 89, for example, reads "砖胎膜" from here instead of the "砖模" of the current table.
const AdjustKind kRenamedDeductions[] = {{89, L"砖胎膜"}, {106, L"扣砼墙(同梁宽)"}, {65, L"阳台"}, {66, L"雨蓬"}};
// This list decides which deductions exist in this build as well as their order. Code 133 is in
// kDeductionRows but not here, so looking it up gives null. A code added here needs a row in
// kDeductionRows or a former name, otherwise it is found with an empty name.
const int kDeductionOrder[] = {
    -2,  1,     8,  42, 63, 64, 77, 78,  89,  99,  10004, 10005, 10006, 10007, 10008, 37,   38,    79, 40,    104,
    41,  84,    39, 10, 85, 72, 26, 27,  28,  73,  23,    25,    24,    50,    31,    32,   16,    17, 10010, 105,
    106, 10013, 45, 48, 51, 52, 56, 59,  61,  65,  66,    67,    68,    69,    70,    71,   10001, 62, 2,     3,
    4,   5,     6,  7,  80, 11, 12, 13,  14,  15,  81,    88,    86,    18,    19,    20,   21,    22, 100,   30,
    33,  34,    82, 97, 92, 35, 36, 83,  43,  44,  46,    47,    49,    54,    55,    57,   58,    60, 91,    93,
    90,  94,    76, 74, 75, 96, 98, 101, 102, 103, 10000, 10002, 10003, 10009, 10011, 10012};

// The array size is deduced from the argument, so both lists of former names can use the function
// without passing a length. Null means that the code kept its current name.
template <std::size_t N>
const wchar_t* RenamedRow(const AdjustKind (&renamed)[N], int code)
{
    for (const auto& k : renamed)
        if (k.code == code) return k.name;
    return nullptr;
}

// The name of the first row of the current deduction table with the code.
const wchar_t* CurrentDeductionName(int code)
{
    for (const auto& k : kDeductionRows)
        if (k.code == code) return k.name;
    // An empty text rather than null, so that the name in a built row can always be read as a
    // string.
    return L"";
}

// Joins the three sources: the order list gives the codes, a former name goes first, and the
// current table fills in the rest. Code 106 thus gets "扣砼墙(同梁宽)" and code 1 gets "交叉" from the
// current table.
std::vector<AdjustKind> BuildDeductionList()
{
    std::vector<AdjustKind> kinds;
    for (int code : kDeductionOrder) {
        const wchar_t* renamed = RenamedRow(kRenamedDeductions, code);
        kinds.push_back({code, renamed ? renamed : CurrentDeductionName(code)});
    }
    return kinds;
}
#else
// The whole addition table is visible in this build, and rows added to it are counted without
// further change.
constexpr std::size_t kAdditionRowCount = std::size(AdditionKinds);

// The current table is used as it stands, copied into a vector so that FindDeductionKind works the
// same way in both builds.
std::vector<AdjustKind> BuildDeductionList()
{
    return std::vector<AdjustKind>(std::begin(kDeductionRows), std::end(kDeductionRows));
}
#endif

}  // namespace

// The search ends at kAdditionRowCount, not at the end of the table. Code 41 stands in row 41, so
// it has a name in the current build and gives an empty text in the older one, where only 40 rows
// count.
CString FindAdditionKindName(int code)
{
    for (std::size_t i = 0; i < kAdditionRowCount; ++i) {
        if (AdditionKinds[i].code != code) continue;
#ifdef QVRESULT_V1
        // The former name is looked up only after the code was found among the visible rows. Code
        // 33 matches at index 36 and then returns "砖胎模土方".
        if (const wchar_t* renamed = RenamedRow(kRenamedAdditions, code)) return renamed;
#endif
        return AdditionKinds[i].name;
    }
    return CString();
}

// The returned row belongs to the static list, which does not change once it is built, so the
// pointer can be kept while the program runs and must not be freed.
const AdjustKind* FindDeductionKind(int code)
{
    // The list is built on the first lookup.
    static std::once_flag built;
    static std::vector<AdjustKind> DeductionKinds;
    // With call_once, threads that make their first lookup together wait for one build, so none of
    // them searches a half-filled list.
    std::call_once(built, [] { DeductionKinds = BuildDeductionList(); });
    // The search runs from the front, so the first row wins if a code is listed twice.
    for (const auto& k : DeductionKinds)
        if (k.code == code) return &k;
    return nullptr;
}

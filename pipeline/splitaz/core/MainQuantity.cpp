#include "MainQuantity.h"

#include <string>

namespace AZBlock {

namespace {
// One line per pair of leading numbers: the main quantity of each third number from 1, in runs.
struct Run {
    int count;
    const wchar_t* name;
};
struct Line {
    const wchar_t* prefix;
    std::initializer_list<Run> runs;
};

const wchar_t* const kPipe = L"管道长度";
const wchar_t* const kCount = L"构件数量";
const wchar_t* const kFlange = L"法兰数量";
const wchar_t* const kGroove = L"沟槽长度";
const wchar_t* const kArea = L"构件面积";
const wchar_t* const kWeight = L"构件重量";
const wchar_t* const kLength = L"构件长度";
const wchar_t* const kTray = L"桥架长度";
const wchar_t* const kDevice = L"设备数量";
}  // namespace

void AddMainQuantityRule(MainQuantityRules& rules, const CString& key, const CString& name)
{
    rules.emplace(key, name);
}

CString GetMainQuantityName(const MainQuantityRules& rules, const CString& key)
{
    auto it = rules.find(key);
    return it == rules.end() ? CString(L"#") : it->second;
}

void InitMainQuantityRules(MainQuantityRules& rules)
{
    const Line lines[] = {
        {L"2\\1\\", {{11, kPipe}}},
        {L"2\\2\\", {{1, kCount}, {1, kFlange}}},
        {L"2\\3\\", {{7, kCount}}},
        {L"2\\4\\", {{6, kCount}}},
        {L"2\\5\\", {{4, kCount}}},
        {L"2\\6\\", {{2, kCount}, {1, kGroove}}},
        {L"2\\7\\", {{1, kCount}, {2, kArea}, {3, kWeight}}},
        {L"2\\8\\", {{2, kCount}}},
        {L"3\\1\\", {{6, kLength}, {1, kPipe}}},
        {L"3\\2\\", {{2, kLength}, {3, kTray}}},
        {L"3\\3\\", {{2, kCount}}},
        {L"3\\4\\", {{4, kCount}}},
        {L"3\\5\\", {{1, kCount}, {1, kLength}, {2, kCount}, {2, kLength}}},
        {L"3\\6\\", {{6, kCount}}},
        {L"3\\7\\", {{3, kCount}}},
        {L"3\\8\\", {{1, kGroove}, {3, kCount}}},
        {L"3\\9\\", {{1, kCount}, {2, kArea}, {3, kWeight}}},
        {L"4\\1\\", {{6, L"展开面积"}, {1, L"风管长度"}}},
        {L"4\\2\\", {{6, kCount}}},
        {L"4\\3\\", {{1, kDevice}, {1, L"风法兰长度"}, {1, L"导流片面积"}, {5, kDevice}}},
        {L"4\\4\\", {{5, kDevice}}},
        {L"4\\5\\", {{8, kPipe}}},
        {L"4\\6\\", {{1, kCount}, {1, kFlange}, {3, kCount}}},
        {L"4\\7\\", {{6, kDevice}, {1, kPipe}, {1, kDevice}, {1, kCount}}},
        {L"4\\8\\", {{4, kCount}, {1, kGroove}}},
        {L"4\\9\\", {{1, kCount}, {2, kArea}, {3, kWeight}}},
        {L"4\\10\\", {{2, kCount}}},
        {L"5\\1\\", {{2, kCount}}},
        {L"5\\2\\", {{5, kPipe}}},
        {L"5\\3\\", {{2, kCount}}},
        {L"5\\4\\", {{3, kDevice}}},
        {L"5\\5\\", {{1, kCount}, {1, kFlange}}},
        {L"5\\6\\", {{4, kCount}}},
        {L"5\\7\\", {{1, kCount}, {2, kDevice}}},
        {L"5\\8\\", {{1, kCount}, {1, kGroove}, {1, kCount}}},
        {L"5\\9\\", {{1, kCount}, {2, kArea}, {3, kWeight}}},
        {L"5\\10\\", {{2, kCount}}},
        {L"6\\1\\", {{3, kCount}}},
        {L"6\\2\\", {{2, kCount}}},
        {L"6\\3\\", {{3, kLength}}},
        {L"6\\4\\", {{1, L"线槽长度"}, {1, kTray}, {1, kLength}}},
        {L"6\\5\\", {{2, kCount}}},
        {L"6\\6\\", {{1, kCount}, {1, kGroove}}},
        {L"6\\7\\", {{1, kCount}, {2, kArea}, {3, kWeight}}},
    };
    // Made for every block's task (200 rules): the numbers' texts without a format string parsed each.
    for (const Line& line : lines) {
        int third = 0;
        for (const Run& run : line.runs) {
            for (int i = 0; i < run.count; ++i)
                AddMainQuantityRule(rules, CString(line.prefix) + CString(std::to_wstring(++third)), run.name);
        }
    }
    AddMainQuantityRule(rules, L"QTXM", L"工程量");
    AddMainQuantityRule(rules, L"QTXM", L"工程量");
    AddMainQuantityRule(rules, L"电缆桥架\\电缆头", L"电缆头");
}

}  // namespace AZBlock

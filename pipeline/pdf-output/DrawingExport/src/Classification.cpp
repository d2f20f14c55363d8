/*
 * Turns a drawing's discipline label into a server classification id through a fixed name map,
 * with 其它 as the fallback.
 */
#include "Classification.h"

namespace PDF_EXT {

namespace {
constexpr const wchar_t* kOther = L"其它";
}

std::map<CString, CString> DisciplineMap()
{
    return {
        {L"建筑", L"建筑"}, {L"给排水", L"给排水"},        {L"电气", L"强电"}, {L"暖通", L"暖通"}, {L"消防", L"消防"},
        {L"弱电", L"弱电"}, {L"安装多专业", L"安装多专业"}};
}

int ClassifyId(const std::map<CString, CString>& disciplines,
               const std::vector<SvcExtract_Serv::StPdfClassifyInfo>& classes, const CString& label)
{
    const auto mapped = disciplines.find(label);
    // 电气 is searched for as 强电, while a label outside the map is searched for as it stands.
    const CString name = mapped == disciplines.end() ? label : mapped->second;
    int other = 0;
    for (const auto& c : classes) {
        if (c.classifyName == kOther) other = c.classifyId;
        if (c.classifyName == name) return c.classifyId != 0 ? c.classifyId : other;
    }
    return other;
}

}  // namespace PDF_EXT

#include "TJBlockTask.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <numeric>
#include <utility>

#include "BlockData.h"
#include "ModelExtras/KVXPublicFile.h"
#include "TJAppDataOper.h"
#include "TJBlockFrame.h"
#include "TJBlockLog.h"

namespace SplitTJ {

namespace {

// Field-by-field comparison: texts by UTF-16 code units, numbers signed.
class Order {
public:
    Order& operator()(const CString& a, const CString& b)
    {
        if (m_r == 0) m_r = os::text::CompareUtf16(a, b);
        return *this;
    }
    template <class N>
    Order& Number(N a, N b)
    {
        if (m_r == 0) m_r = a < b ? -1 : (b < a ? 1 : 0);
        return *this;
    }
    bool Less() const { return m_r < 0; }

private:
    int m_r = 0;
};

bool Less(const TJ_V7_1::QTXMRec& a, const TJ_V7_1::QTXMRec& b)
{
    Order o;
    o(a.strText4, b.strText4)(a.strText5, b.strText5).Number(a.nItemKind, b.nItemKind);
    o(a.strText8, b.strText8)(a.strQD2, b.strQD2)(a.strQD3, b.strQD3)(a.strQD4, b.strQD4)(a.strQD5, b.strQD5);
    o(a.strDE1, b.strDE1)(a.strDE2, b.strDE2)(a.strDE3, b.strDE3)(a.strEmpty12, b.strEmpty12);
    o(a.strRegion, b.strRegion)(a.strCategory, b.strCategory)(a.strText3, b.strText3);
    return o.Less();
}

// Calculation results order by formula, text 5, item id and kind (`LeadKeys` makes numbers of
// these), then by the fields below.
Order& LessAfterLead(Order& o, const TJ_V7_1::CalResultRec& a, const TJ_V7_1::CalResultRec& b)
{
    o(a.strText6, b.strText6)(a.strText8, b.strText8)(a.strQD2, b.strQD2)(a.strQD3, b.strQD3)(a.strQD4, b.strQD4);
    o(a.strQD5, b.strQD5)(a.strDE1, b.strDE1)(a.strDE2, b.strDE2)(a.strDE3, b.strDE3)(a.strRegion, b.strRegion);
    o(a.strCategory, b.strCategory)(a.strEmpty16, b.strEmpty16)(a.strText2, b.strText2)(a.strEmpty18, b.strEmpty18);
    o(a.strText19, b.strText19)(a.strText20, b.strText20)(a.strText21, b.strText21)(a.strText22, b.strText22);
    return o(a.strQuantity, b.strQuantity);
}

bool Less(const TJ_V7_1::AttrRec& a, const TJ_V7_1::AttrRec& b)
{
    return Order().Number(a.nNumber, b.nNumber)(a.strText5, b.strText5).Less();
}

bool Less(const TJ_V7_1::AttrParm& a, const TJ_V7_1::AttrParm& b)
{
    return Order()(a.strName, b.strName)(a.strValue, b.strValue).Less();
}

bool Less(const TJ_V7_1::SysVarRec& a, const TJ_V7_1::SysVarRec& b)
{
    Order o;
    o(a.strVarName, b.strVarName).Number(a.dVarValue, b.dVarValue)(a.strVarExpression, b.strVarExpression);
    return o(a.strUnit, b.strUnit).Less();
}

bool Less(const TJ_V7_1::AxisJDPoint& a, const TJ_V7_1::AxisJDPoint& b)
{
    Order o;
    o(a.strText1, b.strText1)(a.strText2, b.strText2)(a.strText3, b.strText3)(a.strText4, b.strText4);
    return o(a.strText5, b.strText5)(a.strText6, b.strText6).Less();
}

bool Less(const TJ_V7_1::TJDoorWinRec& a, const TJ_V7_1::TJDoorWinRec& b)
{
    Order o;
    o(a.strKindName, b.strKindName)(a.strByFloor, b.strByFloor)(a.strAttrName, b.strAttrName);
    return o(a.strSection, b.strSection).Number(a.nCount, b.nCount).Less();
}

// The leading fields of a record as two numbers in the order of `Less`, so that most comparisons
// of a sort read a small array instead of two records and their texts; records with equal leads
// are compared by `LessAfterLead`. Lists without leads get zeros and compare by `Less`.
using Lead = std::array<std::uint64_t, 2>;

template <class T>
std::vector<Lead> LeadKeys(const std::vector<T>& list)
{
    return std::vector<Lead>(list.size());
}
template <class T>
bool LessAfterLead(const T& a, const T& b)
{
    return Less(a, b);
}
template <class T>
std::wstring_view TextAfterLead(const T&)
{
    return {};
}
std::wstring_view TextAfterLead(const TJ_V7_1::CalResultRec& r) { return r.strText6; }
bool LessAfterLead(const TJ_V7_1::CalResultRec& a, const TJ_V7_1::CalResultRec& b)
{
    Order o;
    return LessAfterLead(o, a, b).Less();
}

// Each record's rank among the distinct texts of one field, in the order of `CompareUtf16` (texts
// it finds equal share a rank).
template <class T, class Field>
std::vector<std::uint32_t> TextRanks(const std::vector<T>& list, Field field)
{
    TextMap<std::uint32_t> ids;
    std::vector<std::wstring_view> texts;
    std::vector<std::uint32_t> of;
    of.reserve(list.size());
    for (const T& r : list) {
        const std::wstring_view text = field(r);
        const auto [id, added] = ids.Emplace(text, static_cast<std::uint32_t>(texts.size()));
        if (added) texts.push_back(text);
        of.push_back(id);
    }
    std::vector<std::uint32_t> sorted(texts.size());
    std::iota(sorted.begin(), sorted.end(), 0u);
    std::sort(sorted.begin(), sorted.end(),
              [&texts](std::uint32_t a, std::uint32_t b) { return os::text::CompareUtf16(texts[a], texts[b]) < 0; });
    std::vector<std::uint32_t> rank(texts.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const bool same = i > 0 && os::text::CompareUtf16(texts[sorted[i - 1]], texts[sorted[i]]) == 0;
        rank[sorted[i]] = same ? rank[sorted[i - 1]] : static_cast<std::uint32_t>(i);
    }
    for (std::uint32_t& r : of) r = rank[r];
    return of;
}

// A signed number as an unsigned one of the same order.
std::uint64_t Ordered(int n) { return static_cast<std::uint32_t>(n) ^ 0x80000000u; }

std::vector<Lead> LeadKeys(const std::vector<TJ_V7_1::CalResultRec>& list)
{
    const auto formula = TextRanks(list, [](const TJ_V7_1::CalResultRec& r) -> const CString& { return r.strFormula; });
    const auto text5 = TextRanks(list, [](const TJ_V7_1::CalResultRec& r) -> const CString& { return r.strText5; });
    std::vector<Lead> leads(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        leads[i] = {std::uint64_t{formula[i]} << 32 | text5[i],
                    Ordered(list[i].nCalcItemId) << 32 | Ordered(list[i].nItemKind)};
    }
    return leads;
}

// Asks for the cache lines of one record, to be read soon.
template <class T>
void PrefetchRecord(const T& record)
{
    constexpr std::size_t kLine = 64;
    const char* bytes = reinterpret_cast<const char*>(&record);
    for (std::size_t at = 0; at < sizeof(T); at += kLine) __builtin_prefetch(bytes + at);
}

// The sort moves small entries (lead and position), not records (a calculation result holds 21
// texts); then the records go to their places in the list itself, cycle by cycle. Every comparison
// answers as `Less` would, so the order is the one sorting the records themselves gives, records
// equal under `Less` included.
template <class T>
void SortList(std::vector<T>& list)
{
    struct Entry {
        Lead lead;
        std::wstring_view next;  // the first text after the lead, read without the record
        std::size_t position;
    };
    const std::vector<Lead> leads = LeadKeys(list);
    // The texts after the lead side by side: a large block's records and their texts lie far apart,
    // and the sort compares these texts for every pair of equal leads.
    std::size_t room = 0;
    for (const T& r : list) room += TextAfterLead(r).size();
    std::vector<wchar_t> nexts(room);
    std::vector<Entry> entries(list.size());
    for (std::size_t i = 0, at = 0; i < list.size(); ++i) {
        const std::wstring_view text = TextAfterLead(list[i]);
        std::copy(text.begin(), text.end(), nexts.begin() + static_cast<std::ptrdiff_t>(at));
        entries[i] = {leads[i], std::wstring_view(nexts.data() + at, text.size()), i};
        at += text.size();
    }
    std::sort(entries.begin(), entries.end(), [&list](const Entry& a, const Entry& b) {
        if (a.lead != b.lead) return a.lead < b.lead;
        const int next = os::text::CompareUtf16(a.next, b.next);
        if (next != 0) return next < 0;
        return LessAfterLead(list[a.position], list[b.position]);
    });
    std::vector<std::size_t> order(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) order[i] = entries[i].position;
    // Place i takes the record at order[i]; a place done is marked by order[i] == i. A cycle reads its
    // records at random (a large block's list is far beyond the cache), so each move asks for the
    // record two moves ahead, which the order already names, to come in while the moves before it run.
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start) continue;
        T kept = std::move(list[start]);
        std::size_t place = start;
        while (order[place] != start) {
            const std::size_t from = order[place];
            PrefetchRecord(list[order[order[from]]]);
            list[place] = std::move(list[from]);
            order[place] = place;
            place = from;
        }
        list[place] = std::move(kept);
        order[place] = place;
    }
}

}  // namespace

CTJBlockTask::CTJBlockTask(StTJTaskParam param) : m_param(std::move(param))
{
    IKVXPublicFile* publicFile = m_param.publicFile ? m_param.publicFile : GetKVXPublicFile();
    m_output = std::make_shared<CTJAppDataOper>(publicFile, [this](const CString& text) { BlockLog(text); });
}

CTJBlockTask::~CTJBlockTask()
{
    if (m_frame) BlockLog(L"CTJBlockTask::~CTJBlockTask()");
    else CTJBlockLog::Instance().WriteLog(L"CTJBlockTask::~CTJBlockTask()");
}

void CTJBlockTask::BlockLog(const CString& text)
{
    CTJBlockLog::Instance().WriteBlockLog(m_param.projectId, m_param.blockKey, text);
}

void CTJBlockTask::SortBlockData(TJ_V7_1::blockdata& block)
{
    SortList(block.vecQTXM);
    SortList(block.vecCalResult);
    SortList(block.vecAttr);
    for (TJ_V7_1::AttrRec& attr : block.vecAttr) SortList(attr.vecParm);
    SortList(block.vecSysVar);
    SortList(block.vecAxisJDPoint);
    SortList(block.vecDoorWin);
}

bool CTJBlockTask::Run(CTJBlockFrame* frame)
{
    m_frame = frame;
    m_checkCode.Empty();
    if (!MakeCheckCode()) {
        ReportResult(false, L"分块校验码生成失败！");
        return false;
    }
    if (CheckStop()) return false;
    if (m_checkCode == m_block.stBlockInfo.strCheckCode) {
        ReportResult(true, L"");
        return true;
    }
    if (CheckStop()) return false;
    CString message;
    if (!ProcessSteps(message)) {
        // A stop gives up the steps' look-ups under way: their failure is the stop's doing.
        if (CheckStop()) return false;
        ReportResult(false, message);
        return false;
    }
    if (CheckStop()) return false;
    ReportResult(true, L"");
    return true;
}

bool CTJBlockTask::MakeCheckCode()
{
    BlockLog(L"获取分块校验码开始");
    if (!LoadBlockData(m_param.blockData, m_block)) {
        BlockLog(L"反序列化分块数据失败");
        return false;
    }
    SortBlockData(m_block);
    std::string text;
    if (!SaveBlockData(m_block, text)) {
        BlockLog(L"再序列化失败");
        return false;
    }
    m_checkCode = BlockText::MakeBytesDigest(text);
    m_output->SetOutputHeader(m_param.projectKey, m_block.stBlockInfo.strFloorKey, m_block.stBlockInfo.strKindKey,
                              m_param.projectId, m_checkCode);
    BlockLog(L"获取分块校验码结束");
    return true;
}

bool CTJBlockTask::ProcessSteps(CString& message)
{
    StTJBlockContext context;
    context.projectId = m_param.projectId;
    context.idText = BlockText::IntText(m_param.projectId);
    context.projectKey = m_param.projectKey;
    context.blockKey2 = m_block.stBlockInfo.strKindKey;
    context.blockKey1 = m_block.stBlockInfo.strFloorKey;
    context.checkCode = m_checkCode;
    context.serverInfo = m_param.serverInfo;
    context.blockMap = m_block.stBlockInfo.mapAxis;
    m_output->SetContext(std::move(context));
    message.Empty();
    if (m_output->RunSteps(m_block)) return true;
    message = L"计算结果分块处理失败！";
    return false;
}

bool CTJBlockTask::CheckStop()
{
    if (!m_stop) return false;
    Notify({PROCESS_R_PAUSED, m_param.projectId, m_param.projectKey, m_param.blockKey, {}, {}});
    return true;
}

void CTJBlockTask::ReportResult(bool success, const CString& message)
{
    if (!success) {
        Notify({PROCESS_R_FAILED, m_param.projectId, m_param.projectKey, m_param.blockKey, {}, message});
        return;
    }
    std::string text = m_output->SerializeOutput();
    if (text.empty()) {
        BlockLog(L"序列化结果文件失败");
        Notify({PROCESS_R_FAILED, m_param.projectId, m_param.projectKey, m_param.blockKey, {}, message});
        return;
    }
    Notify({PROCESS_R_SUCCESS, m_param.projectId, m_param.projectKey, m_param.blockKey, std::move(text), {}});
}

void CTJBlockTask::Notify(StTJBlockResult result)
{
    if (m_frame) m_frame->NotifyResult(result);
}

}  // namespace SplitTJ

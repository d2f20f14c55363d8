#include "TJBlockSWL.h"

#include "ModelExtras/KVXPublicFile.h"
#include "TJAppDataOper.h"
#include "TJBlockLog.h"

namespace SplitTJ {

namespace {

// Quantity types of the public-file service.
constexpr int kConcrete = 1;
constexpr int kFormwork = 2;
constexpr int kScaffolding = 3;

const wchar_t* const kCushionItems[] = {L"垫层", L"侧面垫层", L"底面"};
const wchar_t* const kMainGrades[] = {L"ConcreteGrade", L"AM_TyGradeT"};
const wchar_t* const kCushionGrades[] = {L"DianCengConcreteGrade", L"AM_TyGradeDc"};

template <std::size_t N>
bool OneOf(const CString& text, const wchar_t* const (&names)[N])
{
    for (const wchar_t* name : names) {
        if (text == name) return true;
    }
    return false;
}

}  // namespace

void CTJBlockSWL::SetAttrList(const std::vector<TJ_V7_1::AttrRec>& attrs)
{
    m_attrs = attrs;
    m_attrIndex.Clear();
    for (std::size_t i = 0; i < m_attrs.size(); ++i) m_attrIndex.Emplace(m_attrs[i].strText5, i);
}

CString CTJBlockSWL::ConcreteGrade(const CString& itemName, const TJ_V7_1::AttrRec& attr)
{
    const bool cushion = OneOf(itemName, kCushionItems);
    for (const TJ_V7_1::AttrParm& p : attr.vecParm) {
        if (cushion ? OneOf(p.strName, kCushionGrades) : OneOf(p.strName, kMainGrades)) return p.strValue;
    }
    return CString();
}

void CTJBlockSWL::AddCalcResult(const TJ_V7_1::CalResultRec& r, const CString& floor, const CString& resultKey,
                                const CString& itemName, int itemId)
{
    const StTJBlockContext& c = m_owner->Context();
    int code = 0;
    IKVXPublicFile* service = m_owner->PublicFile();
    if (!service || !service->GetCalcItemCode(c.projectId, c.projectKey, itemId, c.blockKey2, code)) return;
    const std::size_t* attr = m_attrIndex.Find(r.strText5);
    if (!attr) return;

    Row row;
    switch (code) {
    case kConcrete:
        row.grade = ConcreteGrade(itemName, m_attrs[*attr]);
        if (row.grade.IsEmpty()) return;
        row.material = L"混凝土";
        break;
    case kFormwork: row.material = L"模板"; break;
    case kScaffolding: row.material = L"脚手架"; break;
    default: break;
    }
    row.unit = TJKeys::Unit(r);
    row.quantity = QuantityOf(r.strQuantity);
    CTJBlockLog::Instance().NormaliseUnit(row.unit, row.quantity);
    row.floor = floor;
    row.region = r.strRegion;
    row.regionText2 = r.strCategory;
    row.resultKey = resultKey;
    // Every part is shared by many results: the key is made once per row.
    row.rowId = m_owner->Keys().Get(
        {c.idText, row.material, row.grade, row.unit, floor, row.region, row.regionText2, c.blockKey2, resultKey});

    (TJKeys::IsBill(r) ? m_bill : m_norm).AddSummed(std::move(row));
}

CString CTJBlockSWL::TableText(Rows& rows)
{
    const StTJBlockContext& c = m_owner->Context();
    CString text;
    for (const Row& r : rows.Rows()) {
        BlockText::AppendRow(text,
                             {r.rowId, c.idText, r.material, r.grade, r.unit, r.floor, r.region, r.regionText2,
                              c.blockKey2, BlockText::RealText(r.quantity), c.checkCode, r.resultKey},
                             true);
    }
    rows.Clear();
    return text;
}

}  // namespace SplitTJ

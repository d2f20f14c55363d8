#include "AZTables.h"

#include <cwchar>

#include "CommonKit/StringUtils.h"

namespace AZBlock {

using BlockText::AppendRow;
using BlockText::IntText;
using BlockText::MakeFieldsKey;
using BlockText::RealText;

bool TextKeyLess::operator()(const TextKey& a, const TextKey& b) const
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int r = os::text::CompareUtf16(a[i], b[i]);
        if (r != 0) return r < 0;
    }
    return a.size() < b.size();
}

double LeadingNumber(const CString& text) { return TKVX_TOOLBOX::LeadingDecimal(text); }

std::vector<CString> CAZData_Base::Floors() const
{
    std::vector<CString> floors;
    BlockText::SplitFloorText(Info().FloorText, floors);
    return floors;
}

namespace {

CString Lower(CString text)
{
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return text;
}

// The time id of a time key (region, kind, calculation item) on a floor.
CString TimeId(const CString& blockKey, const CString& p, const CString& floor, const TextKey& time)
{
    return MakeFieldsKey({blockKey, p, floor, time[0], time[1], time[2]});
}

// ---------------------------------------------------------------- 3D time and cockpit

class CAZAppData_BimTimeDim : public CAZData_Base {
public:
    CString GetTableName() const override { return L"bimtimedim_az"; }
    bool AddResult(const AZ_V8::Result_Rec& r) override
    {
        return m_keys.insert({r.Region, kOtherKind, r.CalItem}), true;
    }
    bool AddSResult(const AZ_V8::S_Result_Rec& r) override
    {
        return m_keys.insert({r.Region, kOtherKind, r.QuantityName}), true;
    }
    CString BuildRows() override
    {
        CString rows;
        const std::vector<CString> floors = Floors();
        const CString p = ProjectId(), key = Info().BlockKey, code = CheckCode();
        for (const TextKey& k : m_keys)
            for (const CString& f : floors)
                AppendRow(rows,
                          {TimeId(key, p, f, k), p, key, f, k[0], k[1], k[2], kNoDate, kNoDate, L"1", kNoDate, kNoDate,
                           L"1", code},
                          true);
        return rows;
    }

private:
    KeySet m_keys;
};

class CAZAppData_Vedivov : public CAZData_Base {
public:
    CString GetTableName() const override { return L"vedivov_3d_time_fact"; }
    bool AddResult(const AZ_V8::Result_Rec& r) override
    {
        return m_keys.insert({r.Handle, r.Region, kOtherKind, r.CalItem}), true;
    }
    bool AddSResult(const AZ_V8::S_Result_Rec& r) override
    {
        return m_keys.insert({r.Handle, r.Region, kOtherKind, r.QuantityName}), true;
    }
    CString BuildRows() override
    {
        CString rows;
        const std::vector<CString> floors = Floors();
        const CString p = ProjectId(), key = Info().BlockKey, code = CheckCode();
        for (const TextKey& k : m_keys)
            for (const CString& f : floors)
                AppendRow(rows, {p, f, k[0], code, TimeId(key, p, f, {k[1], k[2], k[3]})}, true);
        return rows;
    }

private:
    KeySet m_keys;
};

// ---------------------------------------------------------------- bill and norm models

class CAZAppData_Item : public CAZData_Base {
public:
    explicit CAZAppData_Item(bool bills) : m_bills(bills) {}
    CString GetTableName() const override { return m_bills ? L"azqd_model" : L"azde_model"; }
    bool AddResult(const AZ_V8::Result_Rec& r) override
    {
        if (r.IsBillLevel() != m_bills) return true;
        const AZ_V8::LibraryTexts& libs = Info().Libs;
        const CString item = m_bills ? MakeFieldsKey({libs.QDLibGuid, r.QDCode, r.QDName, r.QDUnit, r.QDFeatures})
                                     : MakeFieldsKey({libs.DELibGuid, r.DECode, r.DEName, r.DEUnit});
        m_sums[{item, r.SystemKey, r.Region, kOtherKind, r.CalItem}] += LeadingNumber(r.Quantity);
        return true;
    }
    CString BuildRows() override
    {
        CString rows;
        const std::vector<CString> floors = Floors();
        const CString p = ProjectId(), key = Info().BlockKey, code = CheckCode();
        for (const auto& [k, sum] : m_sums)
            for (const CString& f : floors) {
                const CString time = TimeId(key, p, f, {k[2], k[3], k[4]});
                const CString rowKey = MakeFieldsKey({p, k[0], key, k[1], f, k[2], k[3], time});
                AppendRow(rows, {rowKey, p, k[0], key, k[1], f, k[2], k[3], time, RealText(sum), code}, true);
            }
        return rows;
    }

private:
    bool m_bills;
    KeyMap<double> m_sums;
};

// ---------------------------------------------------------------- physical quantities

class CAZAppData_SWL : public CAZData_Base {
public:
    explicit CAZAppData_SWL(bool high) : m_high(high) {}
    CString GetTableName() const override { return m_high ? L"azswl_shigh_model" : L"azswl_summary_model"; }
    bool AddSResult(const AZ_V8::S_Result_Rec& r) override { return m_high || Add(r); }
    bool AddSHigh(const AZ_V8::S_High_Rec& r) override { return !m_high || Add(r); }
    CString BuildRows() override
    {
        CString rows;
        const std::vector<CString> floors = Floors();
        const CString p = ProjectId(), key = Info().BlockKey, code = CheckCode();
        for (const auto& [k, sum] : m_sums)
            for (const CString& f : floors) {
                const CString group = MakeFieldsKey({key, p, f, k[1], k[2], k[3]});
                const CString rowKey = MakeFieldsKey({p, key, k[0], f, k[1], k[2], group, k[4], k[3], k[5], k[6]});
                AppendRow(rows,
                          {rowKey, p, key, k[0], f, k[1], k[2], group, k[4], k[3], k[5], k[6], RealText(sum), code},
                          true);
            }
        return rows;
    }

private:
    bool Add(const AZ_V8::S_Result_Rec& r)
    {
        m_sums[{r.SystemKey, r.Region, kOtherKind, r.QuantityName, r.AttrName, r.AttrValue, r.Text3}] +=
            LeadingNumber(r.Quantity);
        return true;
    }
    bool m_high;
    KeyMap<double> m_sums;
};

class CAZAppData_SWL_Attachment : public CAZData_Base {
public:
    CString GetTableName() const override { return L"azswl_attachment_model"; }
    bool AddAnnex(const AZ_V8::Annex_Rec& r) override
    {
        ++m_counts[{r.SystemKey, r.Region, kOtherKind, r.AttrName + L" " + r.Text4, r.AttrValue, r.Text5, r.Text9}];
        return true;
    }
    CString BuildRows() override
    {
        CString rows;
        const std::vector<CString> floors = Floors();
        const CString p = ProjectId(), key = Info().BlockKey, code = CheckCode();
        for (const auto& [k, n] : m_counts)
            for (const CString& f : floors) {
                const CString rowKey = MakeFieldsKey({p, key, k[0], f, k[1], k[2], k[3], k[4], k[5], k[6]});
                AppendRow(rows, {rowKey, p, key, k[0], f, k[1], k[2], k[3], k[4], k[5], k[6], IntText(n), code}, true);
            }
        return rows;
    }

private:
    KeyMap<int> m_counts;
};

// ---------------------------------------------------------------- attributes, axes, floors

using TextMap = std::map<CString, CString, AZ_V8::TextLess>;

class CAZBaseData_AttrName : public CAZData_Base {
public:
    CString GetTableName() const override { return L"attrname_az"; }
    CString BuildRows() override
    {
        CString rows;
        const CString p = ProjectId(), code = CheckCode();
        const AZ_V8::BlockInfo& info = Info();
        for (const auto& [name, text] : m_names)
            AppendRow(rows,
                      {MakeFieldsKey({p, info.FloorName, info.BlockKey, name}), info.BlockKey, info.FloorName, p, name,
                       text, code},
                      true);
        return rows;
    }
    TextMap m_names;
};

class CAZBaseData_AxisIntersection : public CAZData_Base {
public:
    CString GetTableName() const override { return L"ikor_axis_intersection_base"; }
    bool AddAxisPoint(const AZ_V8::AxisJDPoint& p) override { return m_points.insert(p), true; }
    CString BuildRows() override
    {
        CString rows;
        const AZ_V8::BlockInfo& info = Info();
        if (info.BlockKey != kKeyAxisPos) return rows;
        const std::vector<CString> floors = Floors();
        const CString p = ProjectId(), server = m_pTool->GetServerInfo(), code = CheckCode();
        for (const AZ_V8::AxisJDPoint& pt : m_points)
            for (const CString& f : floors) {
                auto d = info.FloorMap.find(f);
                const CString elevation = d == info.FloorMap.end() ? CString() : d->second;
                AppendRow(rows,
                          {MakeFieldsKey({p, server, f, pt.Text4, pt.Text5, elevation}), p, server, f, pt.Text1,
                           pt.Text2, pt.Text3, pt.Text4, pt.Text5, elevation, code},
                          true);
            }
        return rows;
    }

private:
    std::set<AZ_V8::AxisJDPoint> m_points;
};

class CAZBaseData_FloorDim : public CAZData_Base {
public:
    CString GetTableName() const override { return L"floordim"; }
    CString BuildRows() override
    {
        CString rows;
        if (!m_changed || Info().BlockKey != kKeyFloorDim) return rows;
        const AZ_V8::FloorInfo& fi = *Task().GetFloorInfo();
        const CString p = ProjectId(), code = CheckCode();
        for (const CString& f : Floors())
            AppendRow(rows,
                      {MakeFieldsKey({p, f}), p, fi.FloorText, fi.FloorCount, fi.Name, fi.Code, f, fi.ValueText, code,
                       fi.LengthText, fi.LengthDiffText, RealText(fi.MainArea), RealText(fi.BalconyArea)},
                      true);
        return rows;
    }
    bool m_changed = true;
};

class CAZBaseData_PrivAttrCode : public CAZData_Base {
public:
    CString GetTableName() const override { return L"privattrcode"; }
    CString BuildRows() override
    {
        CString rows;
        const CString p = ProjectId(), code = CheckCode();
        const AZ_V8::BlockInfo& info = Info();
        for (const auto& [key, c] : m_codes)
            AppendRow(rows, {MakeFieldsKey({p, info.FloorName, info.BlockKey, key}), p, c, code}, true);
        return rows;
    }
    TextMap m_codes;
};

// ---------------------------------------------------------------- drawing units

// The unit group key and the unit key of a component's attribute name and handle.
struct UnitKeys {
    CString group, unit;
};
UnitKeys MakeUnitKeys(const CString& p, const AZ_V8::BlockInfo& info, const CString& attrName, const CString& handle)
{
    UnitKeys keys;
    keys.group = MakeFieldsKey({p, info.FloorName, info.BlockKey, attrName});
    keys.unit = MakeFieldsKey({keys.group, info.FloorText, handle});
    return keys;
}

class CAZBaseData_TuYuan : public CAZData_Base {
public:
    CString GetTableName() const override { return L"tuyuan_az"; }
    bool AddResult(const AZ_V8::Result_Rec& r) override { return Add({r.AttrName, r.Handle, r.Text10}); }
    bool AddSResult(const AZ_V8::S_Result_Rec& r) override { return Add({r.AttrName, r.Handle, r.Text8}); }
    bool AddAnnex(const AZ_V8::Annex_Rec& r) override { return Add({r.AttrName, r.Handle, CString()}); }
    CString BuildRows() override
    {
        CString rows;
        const CString p = ProjectId(), code = CheckCode();
        const AZ_V8::BlockInfo& info = Info();
        for (const TextKey& k : m_keys) {
            const UnitKeys u = MakeUnitKeys(p, info, k[0], k[1]);
            AppendRow(rows, {MakeFieldsKey({u.unit, k[1]}), u.unit, info.FloorText, p, Lower(k[1]), k[2], code}, true);
        }
        return rows;
    }

private:
    bool Add(TextKey key)
    {
        if (!Task().IsQTXMBlock()) m_keys.insert(std::move(key));
        return true;
    }
    KeySet m_keys;
};

// The units' systems: "tuyuaninfo_az" outside the QTXM block, "nograph_az" inside it.
class CAZBaseData_UnitSystems : public CAZData_Base {
public:
    explicit CAZBaseData_UnitSystems(bool noGraph) : m_noGraph(noGraph) {}
    CString GetTableName() const override { return m_noGraph ? L"nograph_az" : L"tuyuaninfo_az"; }
    bool AddResult(const AZ_V8::Result_Rec& r) override { return Add({r.SystemKey, r.AttrName, r.Handle}); }
    bool AddSResult(const AZ_V8::S_Result_Rec& r) override { return Add({r.SystemKey, r.AttrName, r.Handle}); }
    bool AddAnnex(const AZ_V8::Annex_Rec& r) override { return Add({r.SystemKey, r.AttrName, r.Handle}); }
    CString BuildRows() override
    {
        CString rows;
        const CString p = ProjectId(), code = CheckCode();
        const AZ_V8::BlockInfo& info = Info();
        for (const TextKey& k : m_keys) {
            const UnitKeys u = MakeUnitKeys(p, info, k[1], k[2]);
            if (m_noGraph) {
                AppendRow(rows, {u.unit, u.group, k[0], info.FloorText, p, L"", code}, true);
                continue;
            }
            const CString joined = k[2] + k[1];
            const CString priv =
                Task().HasPrivAttr(joined) ? MakeFieldsKey({p, info.FloorName, info.BlockKey, joined}) : CString();
            AppendRow(rows, {u.unit, u.group, k[0], priv, info.FloorText, p, L"", code, L"1", Lower(k[2])}, true);
        }
        return rows;
    }

private:
    bool Add(TextKey key)
    {
        if (Task().IsQTXMBlock() == m_noGraph) m_keys.insert(std::move(key));
        return true;
    }
    bool m_noGraph;
    KeySet m_keys;
};

// ---------------------------------------------------------------- quantities

// The digests every quantity row starts with: the unit key B and the region digest T.
struct QuantityKeys {
    CString unit, region;
};
QuantityKeys MakeQuantityKeys(const CString& p, const AZ_V8::BlockInfo& info, const TextKey& k)
{
    return {MakeUnitKeys(p, info, k[0], k[1]).unit, MakeFieldsKey({p, k[2], kOtherKind})};
}

class CAZBaseData_Q_QDDE : public CAZData_Base {
public:
    CString GetTableName() const override { return L"quantity_azqdde"; }
    bool AddResult(const AZ_V8::Result_Rec& r) override
    {
        m_sums[{r.AttrName, r.Handle, r.Region, r.QDCode, r.QDName, r.QDUnit, r.QDFeatures, r.DECode, r.DEName,
                r.DEUnit, r.Text8, r.BillFlag, r.CalItem}] += LeadingNumber(r.Quantity);
        return true;
    }
    CString BuildRows() override
    {
        CString rows;
        const CString p = ProjectId(), code = CheckCode(), qtxm = Task().IsQTXMBlock() ? L"0" : L"1";
        const AZ_V8::BlockInfo& info = Info();
        for (const auto& [k, sum] : m_sums) {
            const QuantityKeys q = MakeQuantityKeys(p, info, k);
            const bool bill = k[11] == L"1";
            const CString kind = bill ? L"1" : L"2";
            const CString billKey = MakeFieldsKey({info.Libs.QDLibGuid, k[3], k[4], k[5], k[6]});
            const CString normKey = bill ? CString() : MakeFieldsKey({info.Libs.DELibGuid, k[7], k[8], k[9]});
            const CString rowKey = MakeFieldsKey({q.unit, q.region, k[12], billKey, normKey, k[10], kind});
            AppendRow(rows,
                      {rowKey, q.region, q.unit, p, billKey, normKey, Task().GetMainQuantityFlag(k[12]), k[12], k[10],
                       bill ? k[5] : k[9], RealText(sum), kind, qtxm, code},
                      true);
        }
        return rows;
    }

private:
    KeyMap<double> m_sums;
};

// "quantity_azxhl" (physical quantities, with the QTXM column) and "quantity_azcg" (super-height).
class CAZBaseData_Q_Physical : public CAZData_Base {
public:
    explicit CAZBaseData_Q_Physical(bool superHeight) : m_superHeight(superHeight) {}
    CString GetTableName() const override { return m_superHeight ? L"quantity_azcg" : L"quantity_azxhl"; }
    bool AddSResult(const AZ_V8::S_Result_Rec& r) override
    {
        m_sums[{r.AttrName, r.Handle, r.Region, r.QuantityName, r.Text6, r.Text3}] += LeadingNumber(r.Quantity);
        return true;
    }
    CString BuildRows() override
    {
        CString rows;
        const CString p = ProjectId(), code = CheckCode(), qtxm = Task().IsQTXMBlock() ? L"0" : L"1";
        const AZ_V8::BlockInfo& info = Info();
        for (const auto& [k, sum] : m_sums) {
            const QuantityKeys q = MakeQuantityKeys(p, info, k);
            const CString rowKey = MakeFieldsKey({q.unit, q.region, k[3], k[5]});
            std::vector<CString> columns = {rowKey, q.region, q.unit,       p, Task().GetMainQuantityFlag(k[3]), k[3],
                                            k[4],   k[5],     RealText(sum)};
            if (!m_superHeight) columns.push_back(qtxm);
            columns.push_back(code);
            AppendRow(rows, columns, true);
        }
        return rows;
    }

private:
    bool m_superHeight;
    KeyMap<double> m_sums;
};

class CAZBaseData_Q_PJ : public CAZData_Base {
public:
    CString GetTableName() const override { return L"quantity_azpj"; }
    bool AddAnnex(const AZ_V8::Annex_Rec& r) override
    {
        ++m_counts[{r.AttrName, r.Handle, r.Region, r.AttrName, r.Text9, r.Text4, r.AttrValue, r.Text5}];
        return true;
    }
    CString BuildRows() override
    {
        CString rows;
        const CString p = ProjectId(), code = CheckCode();
        const AZ_V8::BlockInfo& info = Info();
        for (const auto& [k, n] : m_counts) {
            const QuantityKeys q = MakeQuantityKeys(p, info, k);
            const CString rowKey = MakeFieldsKey({q.unit, q.region, k[3], k[4], k[5], k[6], k[7]});
            AppendRow(rows, {rowKey, q.region, q.unit, p, k[3], k[4], k[5], k[6], k[7], IntText(n), code}, true);
        }
        return rows;
    }

private:
    KeyMap<int> m_counts;
};

}  // namespace

BlockTables::BlockTables()
{
    auto add = [this](CAZData_Base* table) {
        all.emplace_back(table);
        return table;
    };
    bimTime = add(new CAZAppData_BimTimeDim);
    qd = add(new CAZAppData_Item(true));
    de = add(new CAZAppData_Item(false));
    swlSummary = add(new CAZAppData_SWL(false));
    swlHigh = add(new CAZAppData_SWL(true));
    swlAttachment = add(new CAZAppData_SWL_Attachment);
    vedivov = add(new CAZAppData_Vedivov);
    auto* names = new CAZBaseData_AttrName;
    attrName = add(names);
    attrNames = &names->m_names;
    axis = add(new CAZBaseData_AxisIntersection);
    floorDim = add(new CAZBaseData_FloorDim);
    noGraph = add(new CAZBaseData_UnitSystems(true));
    auto* codes = new CAZBaseData_PrivAttrCode;
    privAttr = add(codes);
    privAttrCodes = &codes->m_codes;
    qCG = add(new CAZBaseData_Q_Physical(true));
    qPJ = add(new CAZBaseData_Q_PJ);
    qQDDE = add(new CAZBaseData_Q_QDDE);
    qXHL = add(new CAZBaseData_Q_Physical(false));
    tuYuan = add(new CAZBaseData_TuYuan);
    tuYuanInfo = add(new CAZBaseData_UnitSystems(false));
}

void BlockTables::SetBlockChanged(bool changed) { static_cast<CAZBaseData_FloorDim*>(floorDim)->m_changed = changed; }

}  // namespace AZBlock

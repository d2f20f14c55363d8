#include <cwchar>
#include <memory>

#include "Intake/ImportData.h"
#include "Intake/ImportPackage.h"
#include "Intake/ImportTables.h"

namespace intake {

namespace {

std::unique_ptr<CTJSerialFiles>& TjWriter()
{
    static std::unique_ptr<CTJSerialFiles> writer;
    return writer;
}

std::unique_ptr<CAZSerialFiles>& AzWriter()
{
    static std::unique_ptr<CAZSerialFiles> writer;
    return writer;
}

// What the user item rows take from the holder, refreshed at every conversion.
struct UserRowContext {
    int projectId = 0;
    CString projAttr;
    CString source;
};

UserRowContext ConvertContext()
{
    CImportDataMng& data = CImportDataMng::Get();
    UserRowContext c;
    c.source = data.GetSourceText();
    StImportHeader header;
    data.FillHeader(header);
    c.projectId = header.projectId;
    c.projAttr = header.projAttr;
    return c;
}

}  // namespace

// ---- civil ----

CTJSerialFiles& CTJSerialFiles::Get()
{
    if (!TjWriter()) TjWriter() = std::make_unique<CTJSerialFiles>();
    return *TjWriter();
}

void CTJSerialFiles::Release() { TjWriter().reset(); }

bool CTJSerialFiles::WriteModelTable(const CString& tableName, const std::vector<StTJSwlRow>& rows)
{
    if (rows.empty()) return true;
    std::string text;
    text.reserve(rows.size() * 64);
    for (const StTJSwlRow& r : rows) {
        double factor = 0, ratio = 0;
        FactorAndRatio(r.spec + r.name + r.unit, r.quantityText, factor, ratio);
        TableRow row;
        row.Text(r.name).Text(r.spec).Text(r.unit).Fixed(factor, 6).Nullable(r.quantityText).Fixed(ratio, 2);
        AppendProject(row);
        row.AppendTo(text);
    }
    return WriteTable(tableName, text);
}

bool CTJSerialFiles::WriteDeletionTable(const CString& tableName, const std::vector<StTJSwlRow>& rows)
{
    if (rows.empty()) return true;
    std::string text;
    for (const StTJSwlRow& r : rows) {
        TableRow row;
        row.Text(r.name).Text(r.spec).Text(r.unit);
        AppendProject(row);
        row.AppendTo(text);
    }
    return WriteTable(tableName, text);
}

bool CTJSerialFiles::WriteUserTable(const CString& tableName, const std::vector<StTJSwlRow>& rows)
{
    if (rows.empty()) return true;
    std::string text;
    for (const StTJSwlRow& r : rows) {
        TableRow row;
        row.Text(L"").Text(r.name).Text(r.spec).Text(r.unit).Text(L"").Text(L"").Text(L"").Text(L"").Text(
            r.quantityText);
        AppendProject(row);
        row.AppendTo(text);
    }
    return WriteTable(tableName, text);
}

bool CTJSerialFiles::WriteConditionTables()
{
    CIntakeParams& params = CIntakeParams::Get();
    std::vector<std::pair<CString, CString>> regions;
    params.GetList1(regions);
    std::vector<StConditionFc> floors;
    params.GetList3(floors);

    if (!WritePairTable(table::kTjConR, regions)) return false;
    if (!floors.empty()) {
        std::string text;
        for (const StConditionFc& c : floors) {
            if (c.subs.empty()) {
                TableRow row;
                row.Text(c.first).Text(c.second);
                AppendProject(row);
                row.AppendTo(text);
                continue;
            }
            for (const CString& sub : c.subs) {
                TableRow row;
                row.Text(c.first).Text(sub);
                AppendProject(row);
                row.AppendTo(text);
            }
        }
        if (!WriteTable(table::kTjConFc, text)) return false;
    }
    return true;
}

bool CTJSerialFiles::WriteUserItemTable(const CString& tableName, const std::vector<StUserItem>& items)
{
    if (items.empty()) return true;
    const UserRowContext c = ConvertContext();
    const bool bill = kindCode_ == L"TJQD";
    std::string text;
    for (const StUserItem& item : items) {
        TableRow row;
        row.Text(L"").Text(item.identity).Text(L"").Text(L"").Text(L"").Text(L"").Text(c.source);
        row.Text(item.code).Text(item.name).Text(item.unit);
        if (bill) row.Text(item.features);
        row.Text(item.quantity).Int(c.projectId).Text(c.projAttr);
        row.AppendTo(text);
    }
    return WriteTable(tableName, text);
}

// ---- installation ----

CAZSerialFiles& CAZSerialFiles::Get()
{
    if (!AzWriter()) AzWriter() = std::make_unique<CAZSerialFiles>();
    return *AzWriter();
}

void CAZSerialFiles::Release() { AzWriter().reset(); }

bool CAZSerialFiles::WriteModelTable(const CString& tableName, const std::vector<StAZSwlRow>& rows)
{
    if (rows.empty()) return true;
    const bool fittings = kindCode_ == GetDataKindCode(15);
    std::string text;
    for (const StAZSwlRow& r : rows) {
        const CString key = fittings ? r.extra2 + r.extra3 + r.name + r.feature + r.unit
                                     : r.extra2 + r.extra3 + r.name + r.calcItem + r.feature + r.unit;
        double factor = 0, ratio = 0;
        FactorAndRatio(key, r.quantityText, factor, ratio);
        TableRow row;
        row.Int(header_.projectId).Text(header_.projAttr);
        if (fittings) row.Text(r.extra2).Text(r.name).Text(r.feature).Text(r.unit).Text(r.extra3);
        else row.Text(r.extra1).Text(r.name).Text(r.calcItem).Text(r.feature).Text(r.unit);
        row.Fixed(factor, 6).Nullable(r.quantityText).Fixed(ratio, 2).Text(kindCode_);
        row.AppendTo(text);
    }
    return WriteTable(tableName, text);
}

bool CAZSerialFiles::WriteConditionTables()
{
    CIntakeParams& params = CIntakeParams::Get();
    std::vector<std::pair<CString, CString>> partitions;
    params.GetList1(partitions);
    std::vector<CString> professions, floors, systems;
    params.GetList5(professions);
    params.GetList0(floors);
    params.GetList4(systems);

    return WritePairTable(table::kAzConR, partitions) &&
           WriteValueTables({{table::kAzConC, &professions}, {table::kAzConF, &floors}, {table::kAzConS, &systems}});
}

bool CAZSerialFiles::WriteUserItemTable(const CString& tableName, const std::vector<StUserItem>& items)
{
    if (items.empty()) return true;
    const UserRowContext c = ConvertContext();
    std::string text;
    for (const StUserItem& item : items) {
        TableRow row;
        row.Text(L"").Text(item.identity).Text(L"").Text(L"").Text(L"").Text(L"").Text(L"").Text(c.source);
        row.Text(item.code).Text(item.name).Text(item.unit).Text(item.features).Text(item.quantity);
        row.Int(c.projectId).Text(c.projAttr);
        row.AppendTo(text);
    }
    return WriteTable(tableName, text);
}

// ---- rebar ----

CXkbSerialFiles& CXkbSerialFiles::Get()
{
    static CXkbSerialFiles writer;
    return writer;
}

bool CXkbSerialFiles::WriteJointTable(const CString& tableName,
                                      const std::vector<const TavrelKVX_DA::XkbJointCell*>& cells)
{
    if (cells.empty()) return true;
    std::string text;
    for (const TavrelKVX_DA::XkbJointCell* cell : cells) {
        const double ratio = cell->refCount == 0
                                 ? 0.0
                                 : static_cast<double>(std::wcstol(cell->text.c_str(), nullptr, 10)) / cell->refCount;
        TableRow()
            .Int(header_.projectId)
            .Text(header_.projAttr)
            .Text(cell->id1)
            .Text(cell->id2)
            .Text(cell->id3)
            .Text(cell->id4)
            .Int(cell->refCount)
            .Nullable(cell->text)
            .Fixed(ratio, 2)
            .Text(kindCode_)
            .AppendTo(text);
    }
    return WriteTable(tableName, text);
}

bool CXkbSerialFiles::WriteSummaryTable(const CString& tableName,
                                        const std::vector<const TavrelKVX_DA::XkbSummaryCell*>& cells)
{
    if (cells.empty()) return true;
    std::string text;
    for (const TavrelKVX_DA::XkbSummaryCell* cell : cells) {
        const double ratio = cell->refValue == 0 ? 0.0 : std::wcstod(cell->text.c_str(), nullptr) / cell->refValue;
        TableRow()
            .Int(header_.projectId)
            .Text(header_.projAttr)
            .Text(cell->id3)
            .Text(cell->id4)
            .Text(cell->id2)
            .Text(cell->id1)
            .Fixed(cell->refValue, 6)
            .Nullable(cell->text)
            .Fixed(ratio, 2)
            .Text(kindCode_)
            .AppendTo(text);
    }
    return WriteTable(tableName, text);
}

bool CXkbSerialFiles::WriteConditionTables()
{
    CIntakeParams& params = CIntakeParams::Get();
    std::vector<CString> partitions, treeItems;
    params.GetList2(partitions);
    params.GetList5(treeItems);
    return WriteValueTables({{table::kGjConR, &partitions}, {table::kGjConCt, &treeItems}});
}

bool CXkbSerialFiles::WriteUserItemTable(const CString& tableName, const std::vector<StUserItem>& items)
{
    if (items.empty()) return true;
    const UserRowContext c = ConvertContext();
    const bool bill = kindCode_ == L"GJQD";
    std::string text;
    for (const StUserItem& item : items) {
        TableRow row;
        row.Text(L"").Text(item.identity).Text(L"").Text(L"").Text(c.source);
        row.Text(item.code).Text(item.name).Text(item.unit);
        if (bill) row.Text(item.features);
        row.Text(item.quantity).Int(c.projectId).Text(c.projAttr);
        row.AppendTo(text);
    }
    return WriteTable(tableName, text);
}

CImportFileBase* WriterForProjectType(const CString& projType)
{
    if (projType == L"土建预算") return &CTJSerialFiles::Get();
    if (projType == L"安装预算") return &CAZSerialFiles::Get();
    if (projType == L"钢筋预算") return &CXkbSerialFiles::Get();
    return nullptr;
}

}  // namespace intake

/*
 * Reads a project's calculation results, other items, system variables and door and window rows,
 * and hands them to the observer or the caller's table. TransFloorResults comes first: it opens
 * the database that TransSysVariables and TransDoorWindowTable read through and loads the bill
 * numbers that GetOtherItemNumber looks up. For each floor it rebuilds the category and bill item
 * maps in m_cache, from which FillResultRecord then draws. Database and prices are kept between
 * floors until a file stamp, the mode or a library changes. An observer must be set before any
 * transfer.
 */
#include "ResultFeedFrame.h"

#include <algorithm>
#include <cwchar>
#include <set>

#include "CommonKit/StringUtils.h"
#include "Utilities/Tools.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace RESULTFEEDTJ {

namespace {

constexpr int kProgressStep = 500;
const wchar_t kWholeResult[] = L"未分区";

// The text always goes in before the number, so a format may use %s alone or %s and then %d, but
// not %d alone.
CString Formatted(const wchar_t* format, const CString& text, int number)
{
    return CString::Formatted(format, text.c_str(), number);
}

TextListRecord FeatureLines(const BillCategory& category)
{
    TextListRecord lines;
    lines.UseText = category.Single;
    lines.Text = category.Text;
    for (const auto& p : category.Pairs) lines.Pairs.push_back({p.First, p.Second});
    return lines;
}

// Turning every line feed into CR LF doubles the CR where the text had one already, and the second
// replacement takes that back: a\\r\\nb becomes a\\r\\r\\nb and then a\\r\\nb again.
CString CrLf(CString text)
{
    text.Replace(L"\n", L"\r\n");
    text.Replace(L"\r\r\n", L"\r\n");
    return text;
}

bool Inside(int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

// Every position of the entry names a loaded row.
bool EntryInside(const CalResultSet& set, const CalResultEntry& e)
{
    // Includes the result pointer itself, which may be null at a valid position. FillResultRecord
    // indexes and dereferences without further checks and relies on this test.
    return Inside(e.EngIndex, set.Engs.size()) && Inside(e.FloorIndex, set.Floors.size()) &&
           Inside(e.ComponentIndex, set.Components.size()) && Inside(e.AttrIndex, set.Attrs.size()) &&
           Inside(e.AttrRecordIndex, set.AttrRecords.size()) && Inside(e.ResultIndex, set.Results.size()) &&
           set.Results[static_cast<std::size_t>(e.ResultIndex)];
}

}  // namespace

// Turns the full-width comma into the plain one, so that floor lists written either way compare
// equal.
CString CommaRule(CString text)
{
    text.Replace(L"，", L",");
    return text;
}

// Both parts are lower-cased before hashing, so identities that differ only in the case of their
// letters share a key. The hash is taken over the GBK bytes of "part1#part2"; another encoding
// would give other keys for Chinese names.
CString ComponentKeyOf(const AttrIdentity& identity)
{
    CString first = identity.Part1, second = identity.Part2;
    first.MakeLower();
    second.MakeLower();
    CString key = KVX_TOOLS::GetStrMd5Code(os::text::ToGbk(first + L"#" + second));
    key.MakeUpper();
    return key;
}

CResultFeedTJFrame_V2::CResultFeedTJFrame_V2() : m_cache(std::make_unique<CResultFeedCache>()) {}

// The one place that tolerates a missing observer; the transfers themselves call it unchecked.
void CResultFeedTJFrame_V2::Log(const wchar_t* format, const CString& text, int number)
{
    if (m_observer) m_observer->Log(Formatted(format, text, number));
}

int CResultFeedTJFrame_V2::ItemKind(bool isQD)
{
    const int mode = m_observer->GetCalcMode();
    if (mode == 1) return isQD ? 1 : 3;
    return mode == 2 ? 2 : 0;
}

void CResultFeedTJFrame_V2::ReadProjInfoFlags(const CString& folder)
{
    const CString file = folder + L"ProjInfo.ini";
    // Without the file the flag is on, but a file that lacks the entry turns it off through the
    // default 0.
    m_cache->ownerDeSame =
        !os::PathExists(file) || os::GetPrivateProfileString(L"QdMergeConfig", L"OwnerDeSame", L"0", file) == L"1";
}

// Maps the MappingID of each quota result to its category name in brackets, which FillResultRecord
// appends to the item name. Bill results are left out. The map is cleared first because it
// describes one loaded floor only.
void CResultFeedTJFrame_V2::BuildCategoryMap(const CalResultSet& set)
{
    m_cache->categories.clear();
    IQVDMDeCategoryShowSetting* setting = GetIDMDirector()->GetDeCategoryShowSetting();
    for (const auto& e : set.Entries) {
        // The entries are not yet validated at this point, so a bad one is skipped here and
        // reported later by the delivery loop.
        if (!Inside(e.ResultIndex, set.Results.size()) || !set.Results[e.ResultIndex] ||
            set.Results[e.ResultIndex]->IsQD)
            continue;
        const CString name = setting->GetDefaultCategoryName(set.Results[e.ResultIndex]->NormCategory);
        if (!name.empty()) m_cache->categories[static_cast<int>(e.MappingID)] = L"[" + name + L"]";
    }
}

// Works out the bill item of each result group from its main entry and files it under the
// MappingID of the main entry and of every entry in the group. That is how a quota record finds
// the code, number, name, unit and features of its bill item without searching the groups.
void CResultFeedTJFrame_V2::BuildBillItemMap(const CalResultSet& set)
{
    m_cache->billItems.clear();
    IQVDMDirector* director = GetIDMDirector();
    IQVDMComTool* tool = director->GetComTool();
    IQVDMDeCategoryShowSetting* setting = director->GetDeCategoryShowSetting();
    for (const auto& group : set.ResultGroups) {
        if (!Inside(group.MainEntry, set.Entries.size())) continue;
        const CalResultEntry& main = set.Entries[group.MainEntry];
        if (!EntryInside(set, main)) continue;
        CResultFeedCache::BillItem item;
        QdItemKey key;
        item.code = key.AttrQdIndex = set.AttrRecords[main.AttrRecordIndex].Index;
        item.name = key.Name = tool->GetResultItemText(main, set);
        item.unit = key.Unit = set.AttrRecords[main.AttrRecordIndex].Unit;
        // The line ends must be CR LF before the lookup, because the features are part of the key
        // and GetOtherItemNumber builds its key with CR LF too.
        item.features = key.ItemFeature =
            CrLf(tool->FormatLines(FeatureLines(set.Results[main.ResultIndex]->Category)));
        // With ownerDeSame on, the key carries no quota items and the number depends on code,
        // name, unit and features alone. Otherwise the group's items are added in their order.
        if (!m_cache->ownerDeSame) {
            for (int e : group.Entries) {
                if (!Inside(e, set.Entries.size()) || !EntryInside(set, set.Entries[e])) continue;
                const CalResultEntry& child = set.Entries[e];
                key.OwnDe.push_back({set.AttrRecords[child.AttrRecordIndex].Index, tool->GetResultItemText(child, set),
                                     set.AttrRecords[child.AttrRecordIndex].Unit,
                                     setting->GetDefaultCategoryName(set.Results[child.ResultIndex]->NormCategory)});
            }
        }
        auto number = m_cache->numbers.find(key);
        // The number is NumA followed by NumB; an item without an entry in the price data goes by
        // its plain code.
        item.number = number != m_cache->numbers.end() ? number->second.NumA + number->second.NumB : item.code;
        m_cache->billItems[static_cast<int>(main.MappingID)] = item;
        for (int e : group.Entries)
            if (Inside(e, set.Entries.size())) m_cache->billItems[static_cast<int>(set.Entries[e].MappingID)] = item;
    }
}

// Fills everything but the region from one entry, whose positions must have passed EntryInside.
// BuildCategoryMap and BuildBillItemMap must have run for the same set, since the lookups go by
// its MappingIDs. Edited texts come last because they replace what was filled before.
void CResultFeedTJFrame_V2::FillResultRecord(const CalResultSet& set, const CalResultEntry& entry,
                                             StResultRecord& record)
{
    IQVDMComTool* tool = GetIDMDirector()->GetComTool();
    const FloorRow& floor = set.Floors[entry.FloorIndex];
    const ComponentRow& comp = set.Components[entry.ComponentIndex];
    const AttrRow& attr = set.Attrs[entry.AttrIndex];
    const AttrRecordRow& item = set.AttrRecords[entry.AttrRecordIndex];
    const ResultRow& result = *set.Results[entry.ResultIndex];
    record.m_strAttrName = attr.DispName;
    record.m_nItemType = item.ItemType;
    // Set before the branches below, which choose between bill and quota fields by it.
    record.m_nItemKind = ItemKind(result.IsQD);
    CString shortPath, namePath;
    tool->GetTypeNamesOf(comp, attr, shortPath, namePath);
    record.m_strCompKind = shortPath;
    record.m_strFloor = floor.EngFloor;
    record.m_strQualityFloor = floor.QualityFloor;
    // These components are told apart by their attribute identity, so equal ones share a key; the
    // others carry the GUID of the single component.
    const bool keyed = attr.SubCompType != -1 || comp.CompType == 74 || comp.CompType == 75 || comp.CompType == 78 ||
                       comp.CompType == 79;
    record.m_strCompKey = keyed ? ComponentKeyOf(attr.Identity) : comp.CompGUID;
    record.m_strCompGUID = comp.CompGUID;
    record.m_strHasSubType = attr.SubCompType == -1 ? L"0" : L"1";
    record.m_strAxisPosition = comp.AxisPosition;
    const CString itemText = tool->GetResultItemText(entry, set);
    auto category = m_cache->categories.find(static_cast<int>(entry.MappingID));
    const CString categoryText = category != m_cache->categories.end() ? category->second : CString();
    auto bill = m_cache->billItems.find(static_cast<int>(entry.MappingID));
    const CResultFeedCache::BillItem* billItem = bill != m_cache->billItems.end() ? &bill->second : nullptr;
    // A bill record takes name and unit from its own entry and only code, number and features from
    // the group. A quota record in bill mode takes all five from the group and adds its own item;
    // in quota mode the bill fields stay empty.
    if (record.m_nItemKind == 1) {
        if (billItem) {
            record.m_strQdCode = billItem->code;
            record.m_strQdNumber = billItem->number;
            record.m_strQdFeatures = billItem->features;
        }
        record.m_strQdName = itemText;
        record.m_strQdUnit = item.Unit;
    } else if (record.m_nItemKind == 2 || record.m_nItemKind == 3) {
        if (record.m_nItemKind == 3 && billItem) {
            record.m_strQdCode = billItem->code;
            record.m_strQdNumber = billItem->number;
            record.m_strQdName = billItem->name;
            record.m_strQdUnit = billItem->unit;
            record.m_strQdFeatures = billItem->features;
        }
        record.m_strDeCode = item.Index;
        record.m_strDeName = itemText + categoryText;
        record.m_strDeUnit = item.Unit;
    }
    // One filled text is enough to take over the whole set, so an empty text among them empties
    // its field.
    if (std::any_of(result.UserEditResult.begin(), result.UserEditResult.end(),
                    [](const CString& t) { return !t.empty(); })) {
        // The ten texts are indexed from 0: [2] the edited quantity, [8] the united formula, [5] the
        // item name ([6], the grade, and [9], the split formula, are not taken over here).
        const auto& t = result.UserEditResult;
        record.m_strQuantity = t[2];
        record.m_strFormula = t[8];
        record.m_strAttrName = t[0];
        record.m_strAxisPosition = t[3];
        record.m_strQualityFloor = t[7];
        if (record.m_nItemKind == 1) {
            record.m_strQdNumber = record.m_strQdCode = t[4];
            record.m_strQdName = t[5];
            record.m_strQdUnit = t[1];
        } else {
            record.m_strDeCode = t[4];
            record.m_strDeName = t[5];
            record.m_strDeUnit = t[1];
        }
    }
    for (const auto& rel : comp.RelativeItems) {
        // Only the first relative item of type 1 counts; later ones are ignored.
        if (rel.Type != 1) continue;
        record.m_strRelText1 = rel.First;
        record.m_strRelText3 = rel.Third;
        record.m_strRelText4 = rel.Fourth;
        break;
    }
}

// Passes one record on twice, first for reading together with its attribute pairs, then for good.
void CResultFeedTJFrame_V2::DeliverResult(const AttrRow& attr, const ResultRow& result,
                                          std::unique_ptr<StResultRecord> record)
{
    std::vector<StAttrPair> pairs;
    // Only these two kinds get a ConcreteGrade pair, placed ahead of the attribute's own
    // parameters and left out when the grade is empty.
    if (record->m_strCompKind == L"LX\\HJD" || record->m_strCompKind == L"LX\\JCHJD") {
        CString grade;
        GetIDMDirector()->GetComTool()->GetConcreteGradeText(record->m_nItemType, result, grade);
        if (!grade.empty()) pairs.push_back({L"ConcreteGrade", grade});
    }
    for (const auto& p : attr.Paramters) pairs.push_back({p.Part2, p.Part3});
    // Must precede AddComponent: after the release the observer may already have deleted the
    // record. The pairs live only until this method returns.
    m_observer->AddCalResult(record.get(), attr.ID, &pairs);
    m_observer->AddComponent(record.release());
}

int CResultFeedTJFrame_V2::TransFloorResults(const CString& floor)
{
    Log(L"开始抽取楼层%s计算结果数据!", floor);
    const CString folder = m_observer->GetProjectPath();
    const CString file = folder + L"CalResult.mdb";
    if (!os::PathExists(file)) {
        Log(L"此工程没有计算结果数据文件!");
        // Remembered so that the system variables and the door and window table report success
        // without data instead of a failure.
        m_hasResultDatabase = false;
        return 0;
    }
    m_hasResultDatabase = true;
    IQVDMDirector* director = GetIDMDirector();
    const bool billMode = m_observer->GetCalcMode() == 1;
    // The floors of a project read one database: opened and its version checked (and upgraded) at the
    // first, taken as it is by the next while the file is unchanged (a floor's read writes nothing).
    const os::FileStamp stamp = os::StampOfPath(file);
    // The mode belongs to the test because the database is opened with it; the same file in the
    // other mode needs a new opening.
    if (!m_database || m_opened.file != file || m_opened.billMode != billMode || m_opened.stamp != stamp) {
        // Cleared before opening, so that a failed attempt is not taken for an open database by
        // the next floor.
        m_opened = {};
        m_database = director->OpenDatabase(file, billMode);
        if (!m_database) {
            Log(L"土建数据库接口获取失败!");
            Log(L"计算结果数据库打开失败: %s", director->GetLastDatabaseError());
            return 1;
        }
        // The stamp is taken anew because the version check may have written to the file; the
        // earlier stamp would force a reopening at each floor. If the check fails, this floor
        // still reads, and the next one opens the file again.
        if (m_database->CheckDatabaseVersion()) m_opened = {file, billMode, os::StampOfPath(file)};
    }
    const CString qdLib = billMode ? m_observer->GetBillLibName() : CString(L"0");
    const CString deLib = m_observer->GetQuotaLibName();
    CalResultSet set;
    // A file whose results cannot be read fails the floor, with the file and the reason: no results
    // read is no floor of no results.
    if (!m_database->LoadFloorResults({floor}, qdLib, deLib, set, true)) {
        Log(L"楼层%s计算结果数据读取失败!", floor);
        Log(L"计算结果数据读取失败: %s", m_database->GetLastErrorText());
        // Makes the next floor open the file afresh rather than go on with a database that failed
        // to read.
        m_opened = {};
        return 1;
    }
    const int count = static_cast<int>(set.Entries.size());
    // The bill prices of the project's codes, read again only when the price file or the codes change.
    IQVDMNumAndPrice* prices = director->GetNumAndPrice(folder);
    const CString priceFile = folder + L"/QdPrice.xml";
    const os::FileStamp priceStamp = os::StampOfPath(priceFile);
    if (m_prices.file != priceFile || m_prices.qdLib != qdLib || m_prices.deLib != deLib ||
        m_prices.stamp != priceStamp) {
        m_prices = {};
        // The numbers are emptied before reading, so codes of another library or an older price
        // file cannot remain among them.
        m_cache->numbers.clear();
        prices->GetQdPrice(QdLibCodeKey{qdLib, deLib}, m_cache->numbers);
        m_prices = {priceFile, qdLib, deLib, priceStamp};
    }
    ReadProjInfoFlags(folder);
    BuildCategoryMap(set);
    BuildBillItemMap(set);
    Log(L"楼层%s共%d条计算结果数据!", floor, count);
    if (m_observer->IsPaused()) return 2;
    // Done before any record is filled, so the records and the floor name in the formula request
    // both carry plain commas.
    for (auto& f : set.Floors) {
        f.EngFloor = CommaRule(f.EngFloor);
        f.QualityFloor = CommaRule(f.QualityFloor);
    }
    IQVDMFormulaFormer* united = director->GetFormulaFormer(false);
    int i = 1;
    for (const auto& entry : set.Entries) {
        // Entries count from 1, so the first message and pause check inside the loop come at entry
        // 500. Records delivered before a stop stay with the observer.
        if (i % kProgressStep == 0) {
            Log(L"楼层%s正在处理第%d条计算结果数据!", floor, i);
            if (m_observer->IsPaused()) return 2;
        }
        // One invalid entry ends the floor as failed; the results before it have already been
        // delivered.
        if (!EntryInside(set, entry)) {
            Log(L"楼层%s第%d条计算结果数据无效!", floor, i);
            return 1;
        }
        const ResultRow& result = *set.Results[entry.ResultIndex];
        // The set collects each region name once, however many result items carry it.
        std::set<CString, os::text::Utf16Less> regions;  // in the order of the design's wide texts
        for (const auto& item : result.ResultItems)
            if (item.Kind == 3) regions.insert(item.Name);
        std::vector<CString> names(regions.begin(), regions.end());
        // The empty name stands for the part outside any region and comes last. Regions B and A
        // thus give the requests A, B and the empty one, at most three records for the entry.
        names.push_back(CString());
        for (const auto& region : names) {
            auto record = std::make_unique<StResultRecord>();
            FillResultRecord(set, entry, *record);
            FormulaRequest request;
            request.UnitType = result.UnitType;
            request.Divisor = result.MutiType;
            request.Expression = set.AttrRecords[entry.AttrRecordIndex].Expression;
            request.FloorName = set.Floors[entry.FloorIndex].QualityFloor;
            request.PartitionMode = true;
            request.PartitionName = region;
            CString formula, value;
            // A region for which no formula can be formed gives no record; the one just filled is
            // freed on leaving the pass.
            if (!united->FormResult(result, request, formula, value)) continue;
            // Read as the design's _wtof reads it: neither "inf" nor "nan" nor a hexadecimal text is a number.
            record->m_strQuantity = CString::Formatted(L"%f", TKVX_TOOLBOX::LeadingDecimal(value));
            record->m_strFormula = formula;
            record->m_strRegion = region.empty() ? CString(kWholeResult) : region;
            DeliverResult(set.Attrs[entry.AttrIndex], result, std::move(record));
        }
        ++i;
    }
    return 0;
}

// Looks up the number of a bill item by the same key as the results use, with the features joined
// as name:value and CR LF between them. It finds something only after TransFloorResults has loaded
// the numbers; an empty return tells the caller to fall back.
CString CResultFeedTJFrame_V2::GetOtherItemNumber(const QTXMItemRec* parent) const
{
    if (!parent) return CString();
    QdItemKey key;
    key.AttrQdIndex = parent->ItemIndex;
    key.Name = parent->ItemName;
    key.Unit = parent->Unit;
    for (std::size_t k = 0; k < parent->Features.size(); ++k)
        key.ItemFeature += (k ? L"\r\n" : L"") + parent->Features[k].Name + L":" + parent->Features[k].Value;
    auto number = m_cache->numbers.find(key);
    return number != m_cache->numbers.end() ? number->second.NumA + number->second.NumB : CString();
}

// Takes a quota item under its bill item, a bill item alone with a null child, or a quota item
// alone with a null parent. One of the two must be given, as the source fields come from the child
// or else from the parent.
void CResultFeedTJFrame_V2::DeliverOtherItem(const QTXMItemRec* child, const CString& floor, const QTXMItemRec* parent)
{
    const QTXMItemRec& src = child ? *child : *parent;
    auto record = std::make_unique<StResultRecord>();
    record->m_strCompKind = L"Other";
    record->m_strFloor = record->m_strQualityFloor = floor;
    record->m_strQuantity = src.Quantity;
    record->m_strFormula = src.Formula;
    record->m_strAttrName = src.Item;
    record->m_nItemKind = ItemKind(src.QDMODE);
    record->m_strAxisPosition = src.Prosition;
    if (parent) {
        record->m_strQdCode = parent->ItemIndex;
        record->m_strQdName = parent->ItemName;
        record->m_strQdUnit = parent->Unit;
        FeatureSourceRecord source;
        // An item's features are its XMTZ text; a file that has none for it holds only the list.
        source.FeatureText = parent->XMTZ.empty() ? CString(kFeatureListText) : parent->XMTZ;
        for (const auto& f : parent->Features) source.Features.push_back({f.Name, f.Value});
        TextListRecord lines;
        IQVDMComTool* tool = GetIDMDirector()->GetComTool();
        tool->FillTextList(lines, source);
        record->m_strQdFeatures = tool->FormatLines(lines);
    }
    record->m_strQdNumber = GetOtherItemNumber(parent);
    // Without a number in the price data the item goes by its code; for an item without a parent
    // both stay empty.
    if (record->m_strQdNumber.empty()) record->m_strQdNumber = record->m_strQdCode;
    if (child) {
        record->m_strDeCode = child->ItemIndex;
        record->m_strDeName = child->ItemName;
        record->m_strDeUnit = child->Unit;
    }
    record->m_strRegion = kWholeResult;
    m_observer->AddComponentEx(record.release());
}

// Goes through the tree depth first, the items of a node before its child nodes. A bill item is
// delivered ahead of its sub-items, and each of those carries the bill fields again.
void CResultFeedTJFrame_V2::WalkItemNode(const QTXMDirNode* node, const CString& floor, bool billMode)
{
    if (!node) return;
    for (const auto& item : node->Items) {
        // In quota mode an item that is no bill item stands alone: it has no parent to name, and
        // its sub-items are not visited.
        if (!billMode && !item.QDMODE) {
            DeliverOtherItem(&item, floor, nullptr);
            continue;
        }
        DeliverOtherItem(nullptr, floor, &item);
        for (const auto& sub : item.SubItems) DeliverOtherItem(&sub, floor, &item);
    }
    for (const auto& child : node->Children) WalkItemNode(child.get(), floor, billMode);
}

int CResultFeedTJFrame_V2::TransOtherItems()
{
    Log(L"开始抽取其它项目!");
    const CString path = m_observer->GetProjectPath() + L"QTResult.xml";
    if (!os::PathExists(path)) {
        // A project without other items is no failure, hence the 1.
        Log(L"其它项目文件不存在!");
        return 1;
    }
    const bool billMode = m_observer->GetCalcMode() == 1;
    IQVDMQTXMResult* reader = GetIDMDirector()->GetQTXMResult(path);
    if (!reader) return 0;
    QTXMFloorMap floors;
    reader->GetItemResults(floors, billMode ? m_observer->GetBillLibName() : CString(L"0"),
                           m_observer->GetQuotaLibName(), billMode, {});
    // The records copy what they need out of the nodes, so the trees can be deleted once the walk
    // is over.
    for (const auto& f : floors) WalkItemNode(f.second, CommaRule(f.first), billMode);
    DeleteFloorRoots(floors);
    return 1;
}

int CResultFeedTJFrame_V2::TransSysVariables()
{
    if (!m_hasResultDatabase) return 1;
    // A result file was there but could not be opened, which is a failure, unlike the project
    // without results above.
    if (!m_database) return 0;
    std::vector<SysVariableRow> rows;
    m_database->LoadSysVariables(rows);
    // The outer loop fixes the order: all FL_MainArea rows go out before the first FL_YTArea row,
    // whatever their order in the database.
    for (const wchar_t* name : {L"FL_MainArea", L"FL_YTArea"}) {
        for (const auto& row : rows) {
            if (row.VarName != name) continue;
            StSysVariable variable{row.VarName, row.VarExpression, row.Unit, CommaRule(row.EngFloor),
                                   L"Other",    row.VarValue};
            // The variable lives on the stack, so the observer must copy what it wants to keep.
            m_observer->AddSysVariable(&variable);
        }
    }
    return 1;
}

// Groups the rows by floor list and counts equal ones, so three rows alike in type, floors, name
// and section become one entry with count 3. The table is not cleared: counts add up when it is
// passed again, and without a result database it stays untouched.
int CResultFeedTJFrame_V2::TransDoorWindowTable(DoorWindowTable* table)
{
    Log(L"开始抽取门窗表信息!");
    if (!m_hasResultDatabase) return 1;
    if (!m_database || !table) return 0;
    std::vector<ObjectNumRow> rows;
    if (!m_database->LoadObjectNums(rows)) return 0;
    for (const auto& row : rows) {
        StDoorWinEntry entry{row.CompType, CommaRule(row.ByFloor), row.AttrName, row.Section, 1};
        // The key already has plain commas, so rows for the same floors written with either comma
        // meet in one list.
        auto& list = (*table)[entry.m_strFloors];
        auto same = std::find_if(list.begin(), list.end(), [&](const StDoorWinEntry& e) {
            return e.m_nCompType == entry.m_nCompType && e.m_strFloors == entry.m_strFloors &&
                   e.m_strAttrName == entry.m_strAttrName && e.m_strSection == entry.m_strSection;
        });
        if (same != list.end()) ++same->m_nCount;
        else list.push_back(entry);
    }
    Log(L"抽取门窗表信息结束!");
    return 1;
}

}  // namespace RESULTFEEDTJ

// All callers share one feed, and with it the observer set last, the open database and the cached
// numbers.
RESULTFEEDTJ::IResultFeedTJ* GetResultFeedTJIF()
{
    // Made on the first call and kept for the life of the process, like the director it reads through.
    static RESULTFEEDTJ::IResultFeedTJ* feed = new RESULTFEEDTJ::CResultFeedTJFrame_V2;
    return feed;
}

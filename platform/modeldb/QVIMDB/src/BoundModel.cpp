#include "BoundModel.h"

#include <algorithm>

#include "ModelLog.h"
#include "UntrustedSqlite/UntrustedSqlite.h"
#include "os/TextCodec.h"

namespace QVIMEXPIMP::Interface {

namespace {

// The copy's read-only connection of the untrusted opener (the file comes from a user or a peer), made
// ready for the model's reads.
sqlite3* ReadyToRead(sqlite3* db)
{
    if (!db) return nullptr;
    // The copy is this model's alone: one shared lock held from the first read on, instead of a lock
    // and a check of the file per query.
    sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    StmtCache::Enable(db);
    return db;
}

}  // namespace

CBoundModel::CBoundModel(std::wstring folder, sqlite3* db) : folder_(std::move(folder)), db_(db) {}

CBoundModel::~CBoundModel()
{
    DropCaches();
    StmtCache::Disable(db_);
    untrusted_sqlite::Close(db_);
}

std::unique_ptr<CBoundModel> CBoundModel::Open(const std::wstring& folder, const std::wstring& dbPath, int product,
                                               sqlite3* opened)
{
    sqlite3* db = ReadyToRead(opened);
    if (!db) return nullptr;
    std::unique_ptr<CBoundModel> model(new CBoundModel(folder, db));
    model->dbPath_ = dbPath;
    Stmt meta(db, "select key, value from meta");
    if (!meta.Ok()) {
        WriteModelLog(dbPath + L"-" + os::text::FromUtf8(sqlite3_errmsg(db)));
        return nullptr;
    }
    std::wstring productText;
    while (meta.Step()) {
        const std::string key = meta.Utf8(0);
        if (key == "product_type") productText = meta.Text(1);
        if (key.rfind("fault.", 0) == 0 && meta.Utf8(1) == "1") model->faults_.insert(key.substr(6));
    }
    if (productText != std::to_wstring(product)) {
        WriteModelLog(dbPath + L"-模型产品类型" + productText + L"不是" + std::to_wstring(product));
        return nullptr;
    }
    model->floorSource_ = std::make_unique<CFloorSource>(*model);
    model->modelData_ = std::make_unique<CModelData>(*model);
    return model;
}

void CBoundModel::ReleaseLock() const
{
    sqlite3_exec(db_, "PRAGMA locking_mode=NORMAL; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

void CBoundModel::HoldLock() const { sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr); }

void CBoundModel::DropCaches()
{
    templateSource_.reset();
    componentCollection_.reset();
    axisCollection_.reset();
    rebarModel_.reset();
    results_.reset();
    ForgetComponentLists();
    components_.Clear();
    componentStore_.clear();
    wideTexts_.Clear();
    utf8Texts_.Clear();
    attributeSets_.clear();
    componentSets_.clear();
    parameterSets_.clear();
    ForgetAttributeRows();
    templates_.clear();
    templatesLoaded_ = false;
}

void CBoundModel::Release()
{
    Trace("IQVIMProjectObject::Release");
    DropCaches();
}

IQVIMTemplateSource* CBoundModel::GetTemplateSource(int load)
{
    Trace("IQVIMProjectObject::GetTemplateSource", load);
    if (HasFault("no_template_source")) return nullptr;
    if (!templateSource_) templateSource_ = std::make_unique<CTemplateSource>(*this);
    return templateSource_.get();
}

IQVIMComponentCollection* CBoundModel::GetComponentCollection(int load)
{
    Trace("IQVIMProjectObject::GetComponentCollection", load);
    if (!componentCollection_) componentCollection_ = std::make_unique<CComponentCollection>(*this);
    return componentCollection_.get();
}

IQVIMAxisGridCollection* CBoundModel::GetAxisGridCollection(int load)
{
    Trace("IQVIMProjectObject::GetAxisGridCollection", load);
    if (HasFault("no_axis_collection")) return nullptr;
    // One collection for the model's life: callers keep it across floor selections, and its grid
    // map answers for the floor selected when it is asked.
    if (!axisCollection_) axisCollection_ = std::make_unique<CAxisGridCollection>(*this);
    return axisCollection_.get();
}

IQVIMModelData* CBoundModel::GetModelData(int load)
{
    Trace("IQVIMProjectObject::GetModelData", load);
    return modelData_.get();
}

IQVIMFloorSource* CBoundModel::GetFloorSource()
{
    Trace("IQVIMProjectObject::GetFloorSource");
    if (HasFault("no_floor_source")) return nullptr;
    return floorSource_.get();
}

IQVIMRebarModel* CBoundModel::GetModel()
{
    Trace("IQVIMProjectObject::GetModel");
    if (HasFault("no_model")) return nullptr;
    if (!rebarModel_) rebarModel_ = std::make_unique<CRebarModel>(*this);
    return rebarModel_.get();
}

IQVIMResultContainer* CBoundModel::GetResultContainer(int load)
{
    Trace("IQVIMProjectObject::GetResultContainer", load);
    if (HasFault("no_results")) return nullptr;
    if (!results_) results_ = std::make_unique<CResults>(*this);
    return results_.get();
}

IQVIMSelectionView* CBoundModel::GetSelectionView()
{
    Trace("IQVIMRWProjectObject::GetSelectionView");
    return HasFault("no_selection_view") ? nullptr : this;
}

IQVIMModelLoader* CBoundModel::GetModelLoader()
{
    Trace("IQVIMRWProjectObject::GetModelLoader");
    return this;
}

bool CBoundModel::GetFloorList(std::map<std::wstring, std::wstring>& floors)
{
    Trace("IQVIMRWProjectObject::GetFloorList");
    Stmt stmt(db_, "select code, id from floor order by seq");
    if (!stmt.Ok()) return false;
    while (stmt.Step()) floors[stmt.Text(0)] = stmt.Text(1);
    return true;
}

bool CBoundModel::CheckData()
{
    Trace("IQVIMRWProjectObject::CheckData");
    return !HasFault("check_data");
}

bool CBoundModel::CheckModel()
{
    Trace("IQVIMRWProjectObject::CheckModel");
    return !HasFault("check_model");
}

IQVIMPreparer* CBoundModel::GetPreparer()
{
    Trace("IQVIMRWProjectObject::GetPreparer");
    return this;
}

bool CBoundModel::GetRegionNames(int load, int type, std::map<int, std::wstring>& names)
{
    Trace("IQVIMRWProjectObject::GetRegionNames", load, type);
    Stmt stmt(db_, "select id, name_text from component where type = ? order by seq");
    if (!stmt.Ok()) return false;
    stmt.Bind(1, type);
    while (stmt.Step()) names[static_cast<int>(stmt.Int(0))] = stmt.Text(1);
    return true;
}

bool CBoundModel::Select(const std::wstring& floorId, const std::vector<int>& domains)
{
    Trace("IQVIMSelectionView::Select", floorId, domains);
    floor_ = floorId;
    domains_ = domains;
    return true;
}

bool CBoundModel::SelectFloor(const std::wstring& floorId)
{
    Trace("IQVIMSelectionView::SelectFloor", floorId);
    Stmt stmt(db_, "select 1 from floor where id = ?");
    stmt.Bind(1, floorId);
    if (!stmt.Step()) return false;
    floor_ = floorId;
    return true;
}

void CBoundModel::ResetSelection()
{
    Trace("IQVIMSelectionView::ResetSelection");
    floor_.clear();
}

bool CBoundModel::LoadDomains(const std::vector<int>& domains)
{
    Trace("IQVIMModelLoader::LoadDomains", domains);
    return !HasFault("loader");
}

bool CBoundModel::Prepare()
{
    Trace("IQVIMPreparer::Prepare");
    return !HasFault("prepare");
}

CComponent* ComponentIndex::Find(std::wstring_view key) const
{
    if (slots_.empty()) return nullptr;
    const size_t hash = Hash(key), mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (!slot.component) return nullptr;
        if (slot.hash == hash && slot.component->Key() == key) return slot.component;
    }
}

CComponent* ComponentIndex::Add(CComponent* component)
{
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    const std::wstring_view key = component->Key();
    const size_t hash = Hash(key), mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        if (!slot.component) {
            slot = {hash, component};
            ++size_;
            return component;
        }
        if (slot.hash == hash && slot.component->Key() == key) return slot.component;
    }
}

void ComponentIndex::Grow()
{
    std::vector<Slot> old(std::max<size_t>(64, slots_.size() * 2));
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (!slot.component) continue;
        size_t at = slot.hash & mask;
        while (slots_[at].component) at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

void ComponentIndex::Clear()
{
    slots_.clear();
    size_ = 0;
}

CComponent& CBoundModel::StoreComponent(ComponentRow&& row)
{
    constexpr size_t kBlock = 256;
    if (componentStore_.empty() || componentStore_.back().size() == kBlock)
        componentStore_.emplace_back().reserve(kBlock);
    return componentStore_.back().emplace_back(*this, std::move(row));
}

void CBoundModel::KeepRow(sqlite3_context* context, int /*count*/, sqlite3_value** values)
{
    auto* model = static_cast<CBoundModel*>(sqlite3_user_data(context));
    if (!model->rowThunk_ || model->rowFailure_) return;
    // Nothing may unwind through the library's frames: a failure ends the scan and is thrown after it.
    try {
        if (model->rowThunk_(model->rowKeep_, values)) return;
    } catch (...) {
        model->rowFailure_ = std::current_exception();
    }
    model->rowThunk_ = nullptr;  // the rest of the scan keeps nothing
    sqlite3_result_error_code(context, SQLITE_ABORT);
}

template <typename Keep>
bool CBoundModel::ScanRows(const char* sql, Keep&& keep)
{
    if (!rowFunction_)
        rowFunction_ = sqlite3_create_function(db_, "qvim_keep_row", -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, this,
                                               &CBoundModel::KeepRow, nullptr, nullptr) == SQLITE_OK;
    if (!rowFunction_) return false;
    using KeepType = std::remove_reference_t<Keep>;
    rowKeep_ = &keep;
    rowThunk_ = [](void* k, sqlite3_value** values) -> bool { return (*static_cast<KeepType*>(k))(values); };
    rowFailure_ = nullptr;
    {
        // The function answers null: the scan hands out no row.
        Stmt stmt(db_, sql);
        stmt.Step();
    }
    rowThunk_ = nullptr;
    rowKeep_ = nullptr;
    if (rowFailure_) std::rethrow_exception(std::exchange(rowFailure_, nullptr));
    return true;
}

// A row's columns read through their values: one call a column where a text took three, and a
// text's bytes without the terminator the text call copies them to.
class RowValues {
public:
    RowValues(const Stmt& stmt, bool utf8File) : stmt_(stmt.Raw()), utf8File_(utf8File) {}
    // The values a scan handed to its function, in the order of the statement's columns.
    RowValues(sqlite3_value** values, bool utf8File) : values_(values), utf8File_(utf8File) {}
    int Type(int col) const { return sqlite3_value_type(Column(col)); }
    long long Int(int col) const { return sqlite3_value_int64(Column(col)); }
    // The value when it is stored as `type`: a text (null data for another type) or an integer.
    std::string_view TextOf(int col, int type) const
    {
        sqlite3_value* value = Column(col);
        if (sqlite3_value_type(value) != type) return {};
        const void* bytes = utf8File_ ? sqlite3_value_blob(value) : sqlite3_value_text(value);
        const size_t size = static_cast<size_t>(sqlite3_value_bytes(value));
        return size ? std::string_view(static_cast<const char*>(bytes), size) : std::string_view("", 0);
    }
    bool IntOf(int col, long long& out) const
    {
        sqlite3_value* value = Column(col);
        out = sqlite3_value_int64(value);
        return sqlite3_value_type(value) == SQLITE_INTEGER;
    }
    // The text's UTF-8 bytes, as Stmt::Utf8View gives them.
    std::string_view Text(int col) const
    {
        sqlite3_value* value = Column(col);
        const void* bytes = nullptr;
        switch (sqlite3_value_type(value)) {
        case SQLITE_NULL: return {};
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            // The file's own bytes, which a UTF-8 file stores texts in.
            if (utf8File_) {
                bytes = sqlite3_value_blob(value);
                break;
            }
            [[fallthrough]];
        default: bytes = sqlite3_value_text(value); break;
        }
        return bytes
                   ? std::string_view(static_cast<const char*>(bytes), static_cast<size_t>(sqlite3_value_bytes(value)))
                   : std::string_view();
    }

private:
    sqlite3_value* Column(int col) const { return values_ ? values_[col] : sqlite3_column_value(stmt_, col); }

    sqlite3_stmt* stmt_ = nullptr;
    sqlite3_value** values_ = nullptr;
    bool utf8File_;
};

bool CBoundModel::Utf8File()
{
    if (utf8File_ < 0) {
        Stmt stmt(db_, "pragma encoding");
        utf8File_ = stmt.Step() && stmt.Utf8(0) == "UTF-8" ? 1 : 0;
    }
    return utf8File_ == 1;
}

CComponent* CBoundModel::ComponentFromRow(Stmt& s, bool known)
{
    const RowValues row(s, Utf8File());
    return ComponentFromValues(row, known, row.Text(2), row.Int(3));
}

CComponent* CBoundModel::ComponentFromValues(const RowValues& row, bool known, std::string_view floor, long long domain)
{
    os::text::FromUtf8(row.Text(1), keyScratch_);
    if (known)
        if (CComponent* found = components_.Find(keyScratch_)) return found;
    ComponentRow made;
    made.id = row.Int(0);
    made.domain = static_cast<int>(domain);
    made.type = static_cast<int>(row.Int(4));
    made.dependent = row.Int(9) != 0;
    os::text::FromUtf8(row.Text(5), nameScratch_);
    os::text::FromUtf8(row.Text(7), referenceScratch_);
    made.wide.Set(wideTexts_, {keyScratch_, nameScratch_, referenceScratch_});
    made.utf8.Set(utf8Texts_, {floor, row.Text(6), row.Text(8), row.Text(11), row.Text(12), row.Text(13)});
    CComponent* component = &StoreComponent(std::move(made));
    CComponent* kept = components_.Add(component);
    if (kept != component) componentStore_.back().pop_back();  // its texts stay unused in the blocks
    return kept;
}

void CBoundModel::ReadTopComponents()
{
    // One scan of the table in rowid order costs a third of the floor index's look-ups and the
    // table's rows behind them, floor by floor.
    topComponentsRead_ = true;
    topComponentsKept_ = true;
    floorComponents_.clear();
    // Before the first list no component is made yet (a walk's case): the rows need no look-up.
    const bool known = !components_.Empty();
    const bool utf8File = Utf8File();
    FloorComponents* last = nullptr;
    std::unordered_map<std::string_view, size_t> floorAt;
    bool kept = true;
    const bool scanned =
        ScanRows((std::string("select 1 from component not indexed where parent_key is null and qvim_keep_row(") +
                  kComponentColumns + ", seq)")
                     .c_str(),
                 [&](sqlite3_value** values) {
                     const RowValues row(values, utf8File);
                     // "floor_id = ?" with a text matches texts only.
                     const std::string_view floor = row.TextOf(2, SQLITE_TEXT);
                     if (!floor.data()) return true;
                     long long seq = 0;
                     if (!row.IntOf(14, seq)) {
                         // The index orders other values apart from the integers: the floor's query answers.
                         kept = false;
                         return false;
                     }
                     TopComponent top;
                     top.seq = seq;
                     top.integerDomain = row.IntOf(3, top.domain);
                     if (!last || last->floor != floor) {
                         const auto [it, added] = floorAt.emplace(floor, floorComponents_.size());
                         if (added) {
                             // The list keeps its own copy of the floor: the row's bytes go with the step.
                             char* text = floor.empty() ? nullptr : utf8Texts_.Take(floor.size());
                             if (text) std::char_traits<char>::copy(text, floor.data(), floor.size());
                             floorComponents_.push_back({std::string_view(text ? text : "", floor.size()), {}});
                             floorAt.erase(it);
                             floorAt.emplace(floorComponents_.back().floor, floorComponents_.size() - 1);
                             last = &floorComponents_.back();
                         } else {
                             last = &floorComponents_[it->second];
                         }
                     }
                     // The floor is a text here, as Text(2) would give it.
                     top.component = ComponentFromValues(row, known, floor, top.domain);
                     last->components.push_back(top);
                     return true;
                 });
    if (!scanned || !kept) {
        topComponentsKept_ = false;
        floorComponents_.clear();
        return;
    }
    // Rows in rowid order: a stable sort keeps it among equal seqs, as the index does.
    const auto before = [](const TopComponent& a, const TopComponent& b) { return a.seq < b.seq; };
    for (FloorComponents& list : floorComponents_)
        if (!std::is_sorted(list.components.begin(), list.components.end(), before))
            std::stable_sort(list.components.begin(), list.components.end(), before);
    std::sort(floorComponents_.begin(), floorComponents_.end(),
              [](const FloorComponents& a, const FloorComponents& b) { return a.floor < b.floor; });
}

bool CBoundModel::KeptFloorComponents(std::vector<CComponent*>& picked)
{
    if (floor_.empty()) return false;
    if (!topComponentsRead_) ReadTopComponents();
    if (!topComponentsKept_) return false;
    const std::string floor = os::text::ToUtf8(floor_);
    const auto list =
        std::lower_bound(floorComponents_.begin(), floorComponents_.end(), floor,
                         [](const FloorComponents& f, const std::string& wanted) { return f.floor < wanted; });
    if (list == floorComponents_.end() || list->floor != floor) return true;
    picked.reserve(picked.size() + list->components.size());
    for (const TopComponent& top : list->components) {
        if (!domains_.empty() &&
            (!top.integerDomain || std::find(domains_.begin(), domains_.end(), top.domain) == domains_.end()))
            continue;
        picked.push_back(top.component);
    }
    return true;
}

void CBoundModel::ForgetComponentLists()
{
    topComponentsRead_ = false;
    topComponentsKept_ = false;
    floorComponents_.clear();
}

CComponent* CBoundModel::ComponentByKey(const std::wstring& key)
{
    if (key.empty()) return nullptr;
    if (CComponent* found = components_.Find(key)) return found;
    Stmt stmt(db_, (std::string("select ") + kComponentColumns + " from component where key = ?").c_str());
    stmt.Bind(1, key);
    return stmt.Step() ? ComponentFromRow(stmt) : nullptr;
}

bool CBoundModel::HasRows(const char* sql, char ownerKind, long long ownerId)
{
    Stmt stmt(db_, sql);
    stmt.Bind(1, std::wstring(1, ownerKind)).Bind(2, ownerId);
    return stmt.Step();
}

IQVIMAttributeSet* CBoundModel::AttributeSet(char ownerKind, long long ownerId)
{
    auto& slot = attributeSets_[{ownerKind, ownerId}];
    if (!slot) {
        if (!HasRows("select 1 from attr_value where owner_kind = ? and owner_id = ? union all "
                     "select 1 from user_attr where owner_kind = ?1 and owner_id = ?2 limit 1",
                     ownerKind, ownerId))
            return nullptr;
        slot = std::make_unique<CAttributeSet>(*this, ownerKind, ownerId);
    }
    return slot.get();
}

IQVIMAttributeSet* CBoundModel::ComponentAttributeSet(long long componentId, bool onFloor)
{
    // An empty text may stand for a null floor, which "floor_id = ?" would not find.
    if (onFloor && !componentRowsRead_) ReadComponentAttributeRows();
    AttributeRows* rows = const_cast<AttributeRows*>(KeptAttributeRows('C', componentId));
    if (!rows) {
        // The read-ahead kept every component owner's rows: one it did not keep has none.
        if (componentRowsRead_) return nullptr;
        return AttributeSet('C', componentId);
    }
    if (rows->set) return rows->set;
    // One asked for before the rows were read stays the owner's.
    if (const auto it = attributeSets_.find({'C', componentId}); it != attributeSets_.end() && it->second)
        return rows->set = it->second.get();
    if (rows->values.empty() && rows->users.empty()) return nullptr;
    return rows->set = &componentSets_.emplace_back(*this, 'C', componentId);
}

namespace {

// Puts the rows of each owner together, owners in index order, each owner's rows in the order read
// (`owners[i]` is the owner index of `rows[i]`), and hands each owner's stretch to `take(owner,
// first, last)`. Rows read owner by owner (a file written so) stay where they are.
template <class Row, class Take>
void GroupByOwner(std::vector<Row>& rows, const std::vector<size_t>& owners, size_t ownerCount, Take take)
{
    if (!std::is_sorted(owners.begin(), owners.end())) {
        std::vector<size_t> start(ownerCount + 1, 0);
        for (size_t owner : owners) ++start[owner + 1];
        for (size_t i = 0; i < ownerCount; ++i) start[i + 1] += start[i];
        std::vector<Row> grouped(rows.size());
        std::vector<size_t> next(start.begin(), start.end() - 1);
        for (size_t i = 0; i < rows.size(); ++i) grouped[next[owners[i]]++] = std::move(rows[i]);
        rows.swap(grouped);
    }
    size_t first = 0;
    std::vector<size_t> counts(ownerCount, 0);
    for (size_t owner : owners) ++counts[owner];
    for (size_t i = 0; i < ownerCount; ++i) {
        take(i, rows.data() + first, rows.data() + first + counts[i]);
        first += counts[i];
    }
}

}  // namespace

void CBoundModel::ReadComponentAttributeRows()
{
    // Every component's rows in one pass: a walk asks for the sets of every floor, and one scan of
    // the value table in rowid order costs less than the owner index's lookups floor by floor. The
    // owners are those the rows name ("owner_id = ?" matches stored integers only): an owner that
    // is no component is never asked for, and a component without rows has none to find.
    componentRowsRead_ = true;
    lastRows_ = nullptr;
    componentIds_.clear();
    std::vector<long long> valueOwners, userOwners;
    keptValues_.clear();
    keptText_.clear();
    const bool scanned = ScanRows(
        "select 1 from attr_value not indexed "
        "where owner_kind = 'C' and qvim_keep_row(owner_id, discipline, number, value)",
        [&](sqlite3_value** values) {
            sqlite3_value* owner = values[0];
            if (sqlite3_value_type(owner) != SQLITE_INTEGER) return true;
            const long long id = sqlite3_value_int64(owner);
            if (valueOwners.empty() || valueOwners.back() != id) componentIds_.push_back(id);
            valueOwners.push_back(id);
            AttributeRows::Value& row = keptValues_.emplace_back();
            sqlite3_value* discipline = values[1];
            row.integerDiscipline = sqlite3_value_type(discipline) == SQLITE_INTEGER;
            row.discipline = sqlite3_value_int64(discipline);
            row.number = static_cast<int>(sqlite3_value_int64(values[2]));
            sqlite3_value* value = values[3];
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            row.first = static_cast<unsigned>(keptText_.size());
            row.size = text ? static_cast<unsigned>(sqlite3_value_bytes(value)) : 0;
            keptText_.append(text ? text : "", row.size);
            return true;
        });
    if (!scanned) {
        ForgetAttributeRows();  // each owner's queries answer
        return;
    }
    keptUsers_.clear();
    Stmt userRows(
        db_, "select owner_id, seq, field, value from user_attr where owner_kind = 'C' order by owner_id, seq, rowid");
    while (userRows.Step()) {
        if (userRows.ColumnType(0) != SQLITE_INTEGER) continue;
        const long long id = userRows.Int(0);
        if (userOwners.empty() || userOwners.back() != id) componentIds_.push_back(id);
        userOwners.push_back(id);
        keptUsers_.push_back({userRows.Int(1), static_cast<int>(userRows.Int(2)), userRows.Utf8(3)});
    }
    // Rows read owner by owner (a file written so) name their owners in order already.
    if (!std::is_sorted(componentIds_.begin(), componentIds_.end()))
        std::sort(componentIds_.begin(), componentIds_.end());
    componentIds_.erase(std::unique(componentIds_.begin(), componentIds_.end()), componentIds_.end());
    const size_t owners = componentIds_.size();
    componentRows_.assign(owners, AttributeRows());
    // Ids of a narrow range (a model numbers its components from 1) find their index in a table.
    indexById_.clear();
    if (owners > 0) {
        const unsigned long long range = static_cast<unsigned long long>(componentIds_.back()) -
                                         static_cast<unsigned long long>(componentIds_.front());
        if (range < 2 * owners + 64) {
            indexById_.assign(static_cast<size_t>(range) + 1, kNoIndex);
            for (size_t i = 0; i < owners; ++i)
                indexById_[static_cast<size_t>(static_cast<unsigned long long>(componentIds_[i]) -
                                               static_cast<unsigned long long>(componentIds_.front()))] = i;
        }
    }

    // Each row's owner index, looked up once a run of rows of one owner.
    std::vector<size_t> rowOwners;
    const auto indexRows = [&](const std::vector<long long>& ids) {
        rowOwners.clear();
        rowOwners.reserve(ids.size());
        size_t index = 0;
        for (size_t i = 0; i < ids.size(); ++i) {
            if (i == 0 || ids[i] != ids[i - 1])
                index = !indexById_.empty()
                            ? indexById_[static_cast<size_t>(static_cast<unsigned long long>(ids[i]) -
                                                             static_cast<unsigned long long>(componentIds_.front()))]
                            : static_cast<size_t>(std::lower_bound(componentIds_.begin(), componentIds_.end(), ids[i]) -
                                                  componentIds_.begin());
            rowOwners.push_back(index);
        }
    };
    indexRows(valueOwners);
    GroupByOwner(keptValues_, rowOwners, owners,
                 [&](size_t i, const AttributeRows::Value* first, const AttributeRows::Value* last) {
                     componentRows_[i].values = {first, last};
                     componentRows_[i].text = keptText_.data();
                 });
    indexRows(userOwners);
    GroupByOwner(keptUsers_, rowOwners, owners,
                 [&](size_t i, const AttributeRows::User* first, const AttributeRows::User* last) {
                     componentRows_[i].users = {first, last};
                 });
}

const AttributeRows* CBoundModel::KeptAttributeRows(char ownerKind, long long ownerId) const
{
    if (ownerKind != 'C' || !componentRowsRead_) return nullptr;
    // A set's readers ask for the same owner's rows one after the other.
    if (lastRows_ && lastRowsId_ == ownerId) return lastRows_;
    size_t index = 0;
    if (!indexById_.empty()) {
        if (ownerId < componentIds_.front() || ownerId > componentIds_.back()) return nullptr;
        index = indexById_[static_cast<size_t>(static_cast<unsigned long long>(ownerId) -
                                               static_cast<unsigned long long>(componentIds_.front()))];
        if (index == kNoIndex) return nullptr;
    } else {
        const auto it = std::lower_bound(componentIds_.begin(), componentIds_.end(), ownerId);
        if (it == componentIds_.end() || *it != ownerId) return nullptr;
        index = static_cast<size_t>(it - componentIds_.begin());
    }
    lastRowsId_ = ownerId;
    return lastRows_ = &componentRows_[index];
}

bool CBoundModel::HasChildren(std::wstring_view key)
{
    if (!parentsLoaded_) {
        parentsLoaded_ = true;
        // Every text is at least the empty one: the range lets the parent index skip the null keys.
        Stmt stmt(db_,
                  "select distinct parent_key from component where parent_key >= '' and typeof(parent_key) = 'text'");
        while (stmt.Step()) parents_.insert(stmt.Utf8(0));
    }
    // The bytes a query bound with the key would compare.
    return parents_.count(os::text::ToUtf8(key)) != 0;
}

void CBoundModel::ForgetAttributeRows()
{
    componentRowsRead_ = false;
    lastRows_ = nullptr;
    componentIds_.clear();
    indexById_.clear();
    componentRows_.clear();
    keptValues_.clear();
    keptText_.clear();
    keptUsers_.clear();
    parents_.clear();
    parentsLoaded_ = false;
}

IQVIMParameterSet* CBoundModel::ParameterSet(char ownerKind, long long ownerId)
{
    auto& slot = parameterSets_[{ownerKind, ownerId}];
    if (!slot) {
        if (!HasRows("select 1 from param_prop where owner_kind = ? and owner_id = ? union all "
                     "select 1 from param where owner_kind = ?1 and owner_id = ?2 limit 1",
                     ownerKind, ownerId))
            return nullptr;
        slot = std::make_unique<CParameterSet>(*this, ownerKind, ownerId);
    }
    return slot.get();
}

std::map<std::wstring, IQVIMTemplate*> CBoundModel::Templates()
{
    if (!templatesLoaded_) {
        templatesLoaded_ = true;
        Stmt stmt(db_, "select id, name, text, type, domain from template order by seq");
        while (stmt.Step())
            templates_[stmt.Text(1)] =
                std::make_unique<CTemplate>(*this, stmt.Int(0), stmt.Text(1), stmt.Text(2),
                                            static_cast<int>(stmt.Int(3)), static_cast<int>(stmt.Int(4)));
    }
    std::map<std::wstring, IQVIMTemplate*> templates;
    for (auto& [name, t] : templates_) templates[name] = t.get();
    return templates;
}

}  // namespace QVIMEXPIMP::Interface

#include "BoundModel.h"

#include "ModelLog.h"
#include "os/TextCodec.h"

namespace QVIMEXPIMP::Interface {

namespace {

// Opens the copy read-only and defensively: the file comes from a user or a peer.
sqlite3* OpenReadOnly(const std::wstring& dbPath)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(os::text::ToUtf8(dbPath).c_str(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        WriteModelLog(dbPath + L"-" + os::text::FromUtf8(db ? sqlite3_errmsg(db) : "out of memory"));
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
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
    sqlite3_close(db_);
}

std::unique_ptr<CBoundModel> CBoundModel::Open(const std::wstring& folder, const std::wstring& dbPath, int product)
{
    sqlite3* db = OpenReadOnly(dbPath);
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
    components_.clear();
    attributeSets_.clear();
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

CComponent* CBoundModel::ComponentFromRow(Stmt& s)
{
    const std::wstring key = s.Text(1);
    auto& slot = components_[key];
    if (!slot) {
        ComponentRow row;
        row.id = s.Int(0);
        row.key = key;
        row.floorId = s.Text(2);
        row.domain = static_cast<int>(s.Int(3));
        row.type = static_cast<int>(s.Int(4));
        row.nameText = s.Text(5);
        row.pathText = s.Text(6);
        row.refText = s.Text(7);
        row.hostKey = s.Text(8);
        row.dependent = s.Int(9) != 0;
        row.parentKey = s.Text(10);
        row.text = s.Text(11);
        row.templateKey = s.Text(12);
        row.handle = s.Text(13);
        slot = std::make_unique<CComponent>(*this, std::move(row));
    }
    return slot.get();
}

CComponent* CBoundModel::ComponentByKey(const std::wstring& key)
{
    if (key.empty()) return nullptr;
    const auto found = components_.find(key);
    if (found != components_.end()) return found->second.get();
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

IQVIMAttributeSet* CBoundModel::ComponentAttributeSet(long long componentId, const std::wstring& floorId)
{
    // An empty text may stand for a null floor, which "floor_id = ?" would not find.
    if (!floorId.empty() && !componentRowsRead_) ReadComponentAttributeRows();
    const AttributeRows* rows = KeptAttributeRows('C', componentId);
    if (!rows) return AttributeSet('C', componentId);
    auto& slot = attributeSets_[{'C', componentId}];
    if (!slot) {
        if (rows->values.empty() && rows->users.empty()) return nullptr;
        slot = std::make_unique<CAttributeSet>(*this, 'C', componentId);
    }
    return slot.get();
}

void CBoundModel::ReadComponentAttributeRows()
{
    // Every component's rows in one pass: a walk asks for the sets of every floor, and one scan of
    // the value table in rowid order costs less than the owner index's lookups floor by floor.
    componentRowsRead_ = true;
    Stmt ids(db_, "select id from component");
    while (ids.Step()) componentRows_[ids.Int(0)];
    Stmt values(db_, "select owner_id, discipline, number, value from attr_value not indexed where owner_kind = 'C'");
    AttributeRows* owner = nullptr;
    long long ownerId = 0;
    while (values.Step()) {
        // "owner_id in (ids)" matches stored integers only.
        if (values.ColumnType(0) != SQLITE_INTEGER) continue;
        const long long id = values.Int(0);
        if (!owner || id != ownerId) {
            const auto it = componentRows_.find(id);
            if (it == componentRows_.end()) {
                owner = nullptr;
                continue;
            }
            owner = &it->second;
            ownerId = id;
        }
        // Rows come in rowid order, so each owner's rows keep it.
        AttributeRows::Value& row = owner->values.emplace_back();
        row.integerDiscipline = values.ColumnType(1) == SQLITE_INTEGER;
        row.discipline = values.Int(1);
        row.number = static_cast<int>(values.Int(2));
        row.value = values.Text(3);
    }
    Stmt users(db_, "select owner_id, seq, field, value from user_attr where owner_kind = 'C' and "
                    "owner_id in (select id from component) order by owner_id, seq, rowid");
    while (users.Step())
        componentRows_[users.Int(0)].users.push_back({users.Int(1), static_cast<int>(users.Int(2)), users.Text(3)});
}

const AttributeRows* CBoundModel::KeptAttributeRows(char ownerKind, long long ownerId) const
{
    if (ownerKind != 'C') return nullptr;
    const auto it = componentRows_.find(ownerId);
    return it == componentRows_.end() ? nullptr : &it->second;
}

bool CBoundModel::HasChildren(const std::wstring& key)
{
    if (!parentsLoaded_) {
        parentsLoaded_ = true;
        Stmt stmt(db_, "select distinct parent_key from component where typeof(parent_key) = 'text'");
        while (stmt.Step()) parents_.insert(stmt.Utf8(0));
    }
    // The bytes a query bound with the key would compare.
    return parents_.count(os::text::ToUtf8(key)) != 0;
}

void CBoundModel::ForgetAttributeRows()
{
    componentRowsRead_ = false;
    componentRows_.clear();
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
            templates_[stmt.Text(1)] = std::make_unique<CTemplate>(*this, stmt.Int(0), stmt.Text(1), stmt.Text(2),
                                                                   static_cast<int>(stmt.Int(3)),
                                                                   static_cast<int>(stmt.Int(4)));
    }
    std::map<std::wstring, IQVIMTemplate*> templates;
    for (auto& [name, t] : templates_) templates[name] = t.get();
    return templates;
}

}  // namespace QVIMEXPIMP::Interface

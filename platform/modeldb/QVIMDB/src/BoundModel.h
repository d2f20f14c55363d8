#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "QVIMDB/QVIMProjectObject.h"
#include "Sqlite.h"
#include "os/FileStamp.h"

namespace QVIMEXPIMP::Interface {

class CBoundModel;
class CAttributeSet;
class RowValues;
class CComponent;

// A stretch of a kept list.
template <class T>
class RowRange {
public:
    RowRange() = default;
    RowRange(const T* first, const T* last) : first_(first), last_(last) {}
    const T* begin() const { return first_; }
    const T* end() const { return last_; }
    size_t size() const { return static_cast<size_t>(last_ - first_); }
    bool empty() const { return first_ == last_; }
    const T& operator[](size_t i) const { return first_[i]; }

private:
    const T* first_ = nullptr;
    const T* last_ = nullptr;
};

// The attribute rows of one owner as its three queries read them: values in rowid order, user
// attributes in seq and rowid order; stretches of the model's kept lists.
struct AttributeRows {
    struct Value {
        // "discipline = ?" matches stored integers only: the column keeps whole reals as integers,
        // and null, text and other reals equal no integer.
        bool integerDiscipline = false;
        long long discipline = 0;
        int number = 0;
        // The file's UTF-8 bytes, decoded for the owner whose set is read: a stretch of the
        // model's one text of kept values (`AttributeRows::text`).
        unsigned first = 0, size = 0;
        bool HasDiscipline(long long wanted) const { return integerDiscipline && discipline == wanted; }
    };
    struct User {
        long long seq = 0;
        int field = 0;
        std::string value;  // UTF-8, as the values'
    };
    RowRange<Value> values;
    RowRange<User> users;
    const char* text = nullptr;  // the kept values' bytes
    std::string_view ValueText(const Value& value) const { return {text + value.first, value.size}; }
    CAttributeSet* set = nullptr;  // the owner's set once asked for
};

class CAttributeSet final : public IQVIMAttributeSet {
public:
    CAttributeSet(CBoundModel& model, char ownerKind, long long ownerId) : model_(model), kind_(ownerKind), id_(ownerId)
    {}
    std::map<int, std::wstring> GetDisciplineValues(int discipline) override;
    std::map<int, std::wstring> GetCommonValues() override;
    std::vector<std::map<int, std::wstring>> GetUserAttributes() override;
    void VisitValues(int discipline, ValueVisitor visit, void* context) override;

private:
    CBoundModel& model_;
    char kind_;
    long long id_;
};

class CParameterSet final : public IQVIMParameterSet {
public:
    CParameterSet(CBoundModel& model, char ownerKind, long long ownerId) : model_(model), kind_(ownerKind), id_(ownerId)
    {}
    std::map<int, std::pair<std::wstring, std::wstring>> GetPropertyTable() override;
    std::vector<std::map<int, std::wstring>> GetParameterList() override;

private:
    CBoundModel& model_;
    char kind_;
    long long id_;
};

class CRelation final : public IQVIMRelation {
public:
    CRelation(CBoundModel& model, std::wstring key) : model_(model), key_(std::move(key)) {}
    bool GetRecords(int flag, std::set<std::pair<std::wstring, std::wstring>>& records) override;

private:
    CBoundModel& model_;
    std::wstring key_;
};

// Texts of the model's life in blocks of many: a text taken stays where it is until Clear.
template <class Char>
class TextBlocks {
public:
    // Room for `size` characters in a row.
    Char* Take(size_t size)
    {
        if (size > left_) {
            // A long text gets a block of its own; the current one keeps its room for the next.
            if (size > kBlock / 4) return blocks_.emplace_back(new Char[size]).get();
            blocks_.emplace_back(new Char[kBlock]);
            next_ = blocks_.back().get();
            left_ = kBlock;
        }
        Char* at = next_;
        next_ += size;
        left_ -= size;
        return at;
    }
    void Clear()
    {
        blocks_.clear();
        next_ = nullptr;
        left_ = 0;
    }

private:
    static constexpr size_t kBlock = 8192;
    std::vector<std::unique_ptr<Char[]>> blocks_;
    Char* next_ = nullptr;
    size_t left_ = 0;
};

// N texts side by side in a model's text blocks, each a view of them.
template <class Char, int N>
class PackedTexts {
public:
    std::basic_string_view<Char> Get(int field) const
    {
        const uint32_t first = field == 0 ? 0 : ends_[field - 1];
        return std::basic_string_view<Char>(text_ + first, ends_[field] - first);
    }
    void Set(TextBlocks<Char>& blocks, const std::basic_string_view<Char> (&texts)[N])
    {
        size_t size = 0;
        for (const auto& text : texts) size += text.size();
        Char* at = size ? blocks.Take(size) : nullptr;
        text_ = at;
        uint32_t end = 0;
        for (int field = 0; field < N; ++field) {
            if (!texts[field].empty()) std::char_traits<Char>::copy(at + end, texts[field].data(), texts[field].size());
            end += static_cast<uint32_t>(texts[field].size());
            ends_[field] = end;
        }
    }

private:
    const Char* text_ = nullptr;
    uint32_t ends_[N] = {};
};

struct ComponentRow {
    // The texts every walk reads, decoded, side by side.
    enum WideField { kKey, kNameText, kRefText, kWideFields };
    // Texts read by few callers: kept as the file's UTF-8 bytes, side by side, and decoded when
    // asked for.
    enum Utf8Field { kFloorId, kPathText, kHostKey, kText, kTemplateKey, kHandle, kUtf8Fields };

    long long id = 0;
    int domain = 0, type = 0;
    bool dependent = false;
    PackedTexts<wchar_t, kWideFields> wide;
    PackedTexts<char, kUtf8Fields> utf8;

    std::wstring_view Key() const { return wide.Get(kKey); }
    std::wstring_view Wide(WideField field) const { return wide.Get(field); }
    std::string_view Utf8(Utf8Field field) const { return utf8.Get(field); }
};

// Components by key, over views of their own keys: open addressing in one list, where a hash map
// took a node each.
class ComponentIndex {
public:
    CComponent* Find(std::wstring_view key) const;
    // `component` unless one of its key is there already: then that one.
    CComponent* Add(CComponent* component);
    bool Empty() const { return size_ == 0; }
    void Clear();

private:
    struct Slot {
        size_t hash = 0;
        CComponent* component = nullptr;
    };
    static size_t Hash(std::wstring_view key) { return std::hash<std::wstring_view>{}(key); }
    void Grow();

    std::vector<Slot> slots_;  // a power of two, at most half full
    size_t size_ = 0;
};

class CComponent final : public IQVIMComponent {
public:
    CComponent(CBoundModel& model, ComponentRow row) : model_(model), row_(std::move(row)) {}
    std::wstring_view Key() const { return row_.Key(); }
    std::string_view FloorBytes() const { return row_.Utf8(ComponentRow::kFloorId); }
    int GetType() override;
    int GetDomain() override;
    std::wstring GetReferenceText() override;
    IQVIMComponent* GetHost() override;
    bool IsDependent() override;
    IQVIMAttributeSet* GetAttributeSet(int load) override;
    std::wstring GetNameText() override;
    std::wstring GetPathText() override;
    IQVIMRelation* GetRelations(int load) override;
    bool HasChildren() override;
    std::map<std::wstring, IQVIMComponent*> GetChildren() override;
    std::wstring GetText() override;
    std::wstring GetTemplateKey() override;
    IQVIMParameterSet* GetParameterSet(int load) override;
    std::wstring GetKey() override;
    std::wstring GetHandle() override;
    std::wstring GetFloorId() override;

private:
    CBoundModel& model_;
    ComponentRow row_;
    std::unique_ptr<CRelation> relation_;
};

class CTemplatePart final : public IQVIMTemplatePart {
public:
    CTemplatePart(CBoundModel& model, long long id, std::wstring name, std::wstring text, int type, int domain)
        : model_(model), id_(id), name_(std::move(name)), text_(std::move(text)), type_(type), domain_(domain)
    {}
    std::wstring GetName() override;
    bool GetText(std::wstring& text) override;
    int GetType() override;
    int GetDomain() override;
    IQVIMAttributeSet* GetAttributeSet(int load) override;

private:
    CBoundModel& model_;
    long long id_;
    std::wstring name_, text_;
    int type_, domain_;
};

class CTemplate final : public IQVIMTemplate {
public:
    CTemplate(CBoundModel& model, long long id, std::wstring name, std::wstring text, int type, int domain)
        : model_(model), id_(id), name_(std::move(name)), text_(std::move(text)), type_(type), domain_(domain)
    {}
    bool HasParts() override;
    std::vector<IQVIMTemplatePart*> GetParts() override;
    int GetType() override;
    int GetDomain() override;
    IQVIMAttributeSet* GetAttributeSet(int load) override;
    IQVIMParameterSet* GetParameterSet(int load) override;
    bool LoadParameters(int load) override;
    std::wstring GetText() override;

private:
    CBoundModel& model_;
    long long id_;
    std::wstring name_, text_;
    int type_, domain_;
    std::vector<std::unique_ptr<CTemplatePart>> parts_;
    bool partsLoaded_ = false;
};

class CTemplateSource final : public IQVIMTemplateSource {
public:
    explicit CTemplateSource(CBoundModel& model) : model_(model) {}
    std::map<std::wstring, IQVIMTemplate*> GetTemplates() override;
    void Finish() override;

private:
    CBoundModel& model_;
};

class CComponentCollection final : public IQVIMComponentCollection {
public:
    explicit CComponentCollection(CBoundModel& model) : model_(model) {}
    std::map<std::wstring, IQVIMComponent*> GetComponents() override;
    void Finish() override;

private:
    // Sorts a list by key as the map orders the keys.
    void SortByKey(std::vector<CComponent*>& list);

    CBoundModel& model_;
    std::vector<CComponent*> picked_;  // a floor's list before it goes into the map
    struct Head {
        uint64_t head[2];
        CComponent* component;
    };
    std::vector<Head> heads_;
};

class CAxisLine final : public IQVIMAxisLine, public IQVIMFloorAxisLine {
public:
    CAxisLine(std::wstring floorId, std::wstring label,
              std::unique_ptr<QVIM::GeometryPrimitiveResource::CQVIMCurve> curve)
        : floorId_(std::move(floorId)), label_(std::move(label)), curve_(std::move(curve))
    {}
    std::wstring GetFloorId() override;
    std::wstring GetLabel() override;
    QVIM::GeometryPrimitiveResource::CQVIMCurve* GetCurve() override;

private:
    std::wstring floorId_, label_;
    std::unique_ptr<QVIM::GeometryPrimitiveResource::CQVIMCurve> curve_;
};

class CAxisGrid final : public IQVIMAxisGrid {
public:
    CAxisGrid(CBoundModel& model, long long id, std::wstring name) : model_(model), id_(id), name_(std::move(name)) {}
    std::wstring GetName() override;
    std::map<std::wstring, IQVIMAxisLine*> GetLines() override;

private:
    CBoundModel& model_;
    long long id_;
    std::wstring name_;
    std::vector<std::unique_ptr<CAxisLine>> lines_;
    bool loaded_ = false;
};

class CAxisGridCollection final : public IQVIMAxisGridCollection {
public:
    explicit CAxisGridCollection(CBoundModel& model) : model_(model) {}
    std::map<std::wstring, IQVIMAxisGrid*> GetGrids() override;
    std::vector<IQVIMFloorAxisLine*> GetFloorAxisLines() override;
    void Finish() override;
    void Close() override;

private:
    CBoundModel& model_;
    std::map<long long, std::unique_ptr<CAxisGrid>> grids_;
    std::vector<std::unique_ptr<CAxisLine>> floorLines_;
    bool floorLinesLoaded_ = false;
};

struct FloorRow {
    std::wstring id, code, name;
    QVIMValue count, height, elev1, elev2, top, area;
};

class CFloor final : public IQVIMFloor {
public:
    explicit CFloor(FloorRow row) : row_(std::move(row)) {}
    std::wstring GetId() override;
    std::wstring GetCode() override;
    std::wstring GetName() override;
    QVIMValue GetHeight() override;
    QVIMValue GetElevation1() override;
    QVIMValue GetElevation2() override;
    QVIMValue GetTopElevation() override;
    QVIMValue GetArea() override;
    QVIMValue GetCount() override;

private:
    FloorRow row_;
};

class CFloorSource final : public IQVIMFloorSource {
public:
    explicit CFloorSource(CBoundModel& model) : model_(model) {}
    std::vector<IQVIMFloor*> GetFloors() override;

private:
    CBoundModel& model_;
    std::vector<std::unique_ptr<CFloor>> floors_;
    bool loaded_ = false;
};

class CLibSetting final : public IQVIMLibSetting {
public:
    explicit CLibSetting(CBoundModel& model) : model_(model) {}
    int GetMode() override;
    bool GetBillLibInfo(std::wstring& guid, std::wstring& name, std::wstring& text3) override;
    bool GetQuotaLibInfo(int mode, std::wstring& guid, std::wstring& name, std::wstring& text3,
                         std::wstring& number) override;
    std::wstring GetBillLibFallback() override;
    std::wstring GetQuotaLibFallback(int mode) override;

private:
    CBoundModel& model_;
};

class CModelData final : public IQVIMModelData {
public:
    explicit CModelData(CBoundModel& model) : model_(model), libSetting_(model) {}
    IQVIMFloorSource* GetFloorObject(int load) override;
    int GetCheckState(int load) override;
    IQVIMLibSetting* GetLibSetting(int load) override;

private:
    CBoundModel& model_;
    CLibSetting libSetting_;
};

// One rebar list over its table; the item is the row under the cursor.
class CList final : public IQVIMList, public IQVIMListItem {
public:
    CList(CBoundModel& model, const char* table, std::vector<FieldType> fields)
        : model_(model), table_(table), fields_(std::move(fields))
    {}
    int GetCount() override;
    IQVIMListItem* GetItem(int index) override;
    int GetFieldCount() override;
    FieldType GetFieldType(int field) override;
    int GetInt(int field) override;
    double GetDouble(int field) override;
    std::wstring GetText(int field) override;

private:
    bool HasField(int field) const { return field >= 1 && field <= static_cast<int>(fields_.size()); }

    CBoundModel& model_;
    std::string table_;
    std::vector<FieldType> fields_;
    int count_ = -1;
    std::unique_ptr<Stmt> cursor_;
    int cursorAt_ = -1;  // index of the row under the cursor, -1 for none
};

class CRebarModel final : public IQVIMRebarModel {
public:
    explicit CRebarModel(CBoundModel& model);
    IQVIMList* GetFolders() override;
    IQVIMList* GetComponents() override;
    IQVIMList* GetSameComponents() override;
    IQVIMList* GetRebars() override;

private:
    CList folders_, components_, same_, rebars_;
};

class CResultRows final : public IQVIMResultRows, public IQVIMResultRow {
public:
    CResultRows(CBoundModel& model, int kind) : model_(model), kind_(kind) {}
    int GetCount() override;
    IQVIMResultRow* GetRow(int index) override;
    std::wstring GetText(int column) override;
    int GetInt() override;

private:
    CBoundModel& model_;
    int kind_;
    int count_ = -1;
    std::unique_ptr<Stmt> row_;
    int rowAt_ = -1;  // index of the row under the cursor, -1 for none
};

class CResults final : public IQVIMResults, public IQVIMResultContainer {
public:
    explicit CResults(CBoundModel& model) : model_(model) {}
    std::map<std::wstring, std::wstring> GetFloorList() override;
    IQVIMResultRows* GetRows(int kind) override;
    IQVIMResults* GetResults(int load) override;

private:
    CBoundModel& model_;
    std::map<int, std::unique_ptr<CResultRows>> rows_;
};

// The bound model: the unpacked copy, its connection and every object handed out.
class CBoundModel final : public IQVIMRWProjectObject,
                          public IQVIMSelectionView,
                          public IQVIMModelLoader,
                          public IQVIMPreparer {
public:
    // The model of the database at `dbPath` (the unpacked copy) over `opened`, its read-only connection of
    // the untrusted opener, which the model closes (also when it gives null); null on failure (logged).
    static std::unique_ptr<CBoundModel> Open(const std::wstring& folder, const std::wstring& dbPath, int product,
                                             sqlite3* opened);
    ~CBoundModel();

    // IQVIMProjectObject
    void Release() override;
    IQVIMTemplateSource* GetTemplateSource(int load) override;
    IQVIMComponentCollection* GetComponentCollection(int load) override;
    IQVIMAxisGridCollection* GetAxisGridCollection(int load) override;
    IQVIMModelData* GetModelData(int load) override;
    IQVIMFloorSource* GetFloorSource() override;
    IQVIMRebarModel* GetModel() override;
    IQVIMResultContainer* GetResultContainer(int load) override;
    // IQVIMRWProjectObject
    IQVIMSelectionView* GetSelectionView() override;
    IQVIMModelLoader* GetModelLoader() override;
    bool GetFloorList(std::map<std::wstring, std::wstring>& floors) override;
    bool CheckData() override;
    bool CheckModel() override;
    IQVIMPreparer* GetPreparer() override;
    bool GetRegionNames(int load, int type, std::map<int, std::wstring>& names) override;
    // IQVIMSelectionView
    bool Select(const std::wstring& floorId, const std::vector<int>& domains) override;
    bool SelectFloor(const std::wstring& floorId) override;
    void ResetSelection() override;
    // IQVIMModelLoader
    bool LoadDomains(const std::vector<int>& domains) override;
    // IQVIMPreparer
    bool Prepare() override;

    sqlite3* Db() const { return db_; }
    // The connection holds its shared lock from the first read on (the copy is this model's alone);
    // a writer of the same file (the upgrade) runs between ReleaseLock and HoldLock.
    void ReleaseLock() const;
    void HoldLock() const;
    IQVIMFloorSource* GetFloorSourceUntraced() { return HasFault("no_floor_source") ? nullptr : floorSource_.get(); }
    const std::wstring& Folder() const { return folder_; }
    const std::wstring& DbPath() const { return dbPath_; }
    // The stamps of the database and the template when the bind's upgrade ended.
    std::pair<os::FileStamp, os::FileStamp> upgradedStamps;
    bool HasFault(const char* name) const { return faults_.count(name) != 0; }
    // The selection the component collection answers: floor ("" for every floor) and domains
    // (empty for every domain).
    const std::wstring& SelectedFloor() const { return floor_; }
    const std::vector<int>& SelectedDomains() const { return domains_; }

    // Shared objects, created on first use and kept until the model goes.
    CComponent* ComponentByKey(const std::wstring& key);
    // The row of kComponentColumns. `known`: a component of its key may exist already (looked up
    // before the row is decoded); without, a second of a key is dropped once made.
    CComponent* ComponentFromRow(Stmt& stmt, bool known = true);
    // The selected floor's top-level components of the selected domains in the floor index's
    // order, appended to `picked` from the model's top-level rows read in one pass by the first
    // floor asked for (a walk asks for every floor in turn). False when the kept rows cannot answer
    // (no floor selected, or an order the index keeps otherwise): the caller queries.
    bool KeptFloorComponents(std::vector<CComponent*>& picked);
    // Forgets the top-level rows read ahead (the file changed under them); the components made stay.
    void ForgetComponentLists();
    IQVIMAttributeSet* AttributeSet(char ownerKind, long long ownerId);
    // A component's attribute set. The first one asked for on a floor reads the attribute rows of
    // every component of the model in one pass, kept until the caches go: a floor walk asks for
    // hundreds of sets, three queries each, and a run walks every floor.
    // `onFloor`: the component's floor id is not empty.
    IQVIMAttributeSet* ComponentAttributeSet(long long componentId, bool onFloor);
    // The kept rows of an owner; null when they were not read ahead (the caller queries).
    const AttributeRows* KeptAttributeRows(char ownerKind, long long ownerId) const;
    void ReadComponentAttributeRows();  // every component's rows, as each owner's queries give them
    // Whether a component has children, from the model's parent keys read once (a floor walk asks
    // for every component).
    bool HasChildren(std::wstring_view key);
    // Forgets the attribute rows and parent keys read ahead (the file changed under them).
    void ForgetAttributeRows();
    IQVIMParameterSet* ParameterSet(char ownerKind, long long ownerId);
    std::map<std::wstring, IQVIMTemplate*> Templates();
    bool HasRows(const char* sql, char ownerKind, long long ownerId);
    // A curve by id; null for none or an unknown type code.
    std::unique_ptr<QVIM::GeometryPrimitiveResource::CQVIMCurve> LoadCurve(long long curveId);

    static constexpr const char* kComponentColumns =
        // Column 10 stands for the parent's key, which rows never read (queries of its own ask for it).
        "id, key, floor_id, domain, type, name_text, path_text, ref_text, host_key, dependent, null, text, "
        "template_key, handle";

private:
    CBoundModel(std::wstring folder, sqlite3* db);
    void DropCaches();

    std::wstring folder_, dbPath_;
    sqlite3* db_;
    std::set<std::string> faults_;
    std::wstring floor_;
    std::vector<int> domains_;

    // The components made, by key (views of the components' own keys); kept in blocks of many,
    // their texts in the model's text blocks.
    CComponent& StoreComponent(ComponentRow&& row);
    bool Utf8File();  // texts stored as UTF-8
    // ComponentFromRow with the row's floor id and domain read already.
    CComponent* ComponentFromValues(const RowValues& row, bool known, std::string_view floor, long long domain);
    int utf8File_ = -1;
    void ReadTopComponents();
    std::vector<std::vector<CComponent>> componentStore_;
    ComponentIndex components_;
    TextBlocks<wchar_t> wideTexts_;
    TextBlocks<char> utf8Texts_;
    // Every top-level component with a text floor id, floor by floor (floors in byte order), each
    // floor's by seq and rowid as the floor index orders them: the row's seq and domain (what the
    // floor's query compares) and its component.
    struct TopComponent {
        long long seq = 0;
        long long domain = 0;
        bool integerDomain = false;  // "domain in (...)" matches stored integers only
        CComponent* component = nullptr;
    };
    struct FloorComponents {
        std::string_view floor;
        std::vector<TopComponent> components;
    };
    std::vector<FloorComponents> floorComponents_;
    bool topComponentsRead_ = false;
    bool topComponentsKept_ = false;  // every seq an integer: the kept order is the index's
    // A row's texts decoded: its key for the look-up, and the two texts that go with it.
    std::wstring keyScratch_, nameScratch_, referenceScratch_;
    // The kept rows' attribute sets (the sets of other owners are in `attributeSets_`).
    std::deque<CAttributeSet> componentSets_;
    std::map<std::pair<char, long long>, std::unique_ptr<CAttributeSet>> attributeSets_;
    std::map<std::pair<char, long long>, std::unique_ptr<CParameterSet>> parameterSets_;
    bool componentRowsRead_ = false;           // every component's rows read ahead
    std::unordered_set<std::string> parents_;  // UTF-8 parent keys
    bool parentsLoaded_ = false;
    // Every component's attribute rows read ahead: two lists grouped by owner, each owner's
    // stretches at the index of its id in `componentIds_` (sorted). A few lists where a map of
    // owners took a node and two growing lists each.
    std::vector<long long> componentIds_;
    // The index in `componentIds_` of each id from its first to its last (kNoIndex for none), when
    // that range is narrow; empty otherwise.
    static constexpr size_t kNoIndex = static_cast<size_t>(-1);
    std::vector<size_t> indexById_;
    std::vector<AttributeRows> componentRows_;
    std::vector<AttributeRows::Value> keptValues_;
    std::string keptText_;  // the kept values' bytes, one after the other
    std::vector<AttributeRows::User> keptUsers_;
    // The read-aheads' scans hand their rows to a function of the connection that the scan calls on
    // each row it keeps: a row handed out by a step and read column by column cost as much again as
    // the scan's own work. `sql` calls qvim_keep_row(...) with the columns `keep` reads; `keep`
    // answers false to end the scan. False when the function is not there (the caller queries).
    // Registered once on the connection: a function defined again would expire its prepared
    // statements.
    template <typename Keep>
    bool ScanRows(const char* sql, Keep&& keep);
    static void KeepRow(sqlite3_context* context, int count, sqlite3_value** values);
    bool rowFunction_ = false;
    bool (*rowThunk_)(void* keep, sqlite3_value** values) = nullptr;
    void* rowKeep_ = nullptr;
    std::exception_ptr rowFailure_;
    mutable const AttributeRows* lastRows_ = nullptr;  // the rows last looked up, of `lastRowsId_`
    mutable long long lastRowsId_ = 0;
    std::map<std::wstring, std::unique_ptr<CTemplate>> templates_;
    bool templatesLoaded_ = false;
    std::unique_ptr<CTemplateSource> templateSource_;
    std::unique_ptr<CComponentCollection> componentCollection_;
    std::unique_ptr<CAxisGridCollection> axisCollection_;
    std::unique_ptr<CFloorSource> floorSource_;
    std::unique_ptr<CModelData> modelData_;
    std::unique_ptr<CRebarModel> rebarModel_;
    std::unique_ptr<CResults> results_;
};

}  // namespace QVIMEXPIMP::Interface

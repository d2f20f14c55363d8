#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "QVIMGeometryModel/QVIMGeometryPrimitive.h"
#include "os/Export.h"

// The model objects the database manager hands out. Every object belongs to the manager and stays
// valid until its ReleaseDBMemory or destructor; a list item until the next GetItem/GetRow of its
// list. Calls never throw: a missing object is null, a failed check false. Texts are wide,
// maps ordered by key.
namespace QVIMEXPIMP::Interface {

// A number as the model holds it: its text and a unit code.
struct QVIMValue {
    std::wstring text;
    int unit = 0;
};

enum EQVIMUnit {
    QVIM_UNIT_KM = 0,
    QVIM_UNIT_M = 1,
    QVIM_UNIT_DM = 2,
    QVIM_UNIT_CM = 3,
    QVIM_UNIT_MM = 4,
    QVIM_UNIT_KM2 = 5,
    QVIM_UNIT_M2 = 6,
    QVIM_UNIT_DM2 = 7,
    QVIM_UNIT_CM2 = 8,
    QVIM_UNIT_MM2 = 9,
};

// Fields of a user attribute and of a parameter, by entry number.
enum EQVIMUserAttrField { QVIM_UA_TEMPLATE_NAME = 0, QVIM_UA_VALUE = 1, QVIM_UA_COMPONENT_NAME = 4 };
enum EQVIMParamEntry {
    QVIM_PARAM_FALLBACK_NAME = 0,
    QVIM_PARAM_VALUE = 1,
    QVIM_PARAM_THIRD = 3,
    QVIM_PARAM_NAME = 4,
    QVIM_PARAM_GROUP = 8,
    QVIM_PARAM_FLAG = 9,
    QVIM_PROP_CATEGORY = 12,
};

// The kinds of installation result rows.
enum EQVIMResultKind {
    QVIM_RESULT = 0,
    QVIM_RESULT_S = 1,
    QVIM_RESULT_S_HIGH = 2,
    QVIM_RESULT_ANNEX = 3,
    QVIM_RESULT_PIPELINK = 4,
};

class KVX_API IQVIMAttributeSet {
public:
    // Values of one discipline's attributes, by attribute number.
    virtual std::map<int, std::wstring> GetDisciplineValues(int discipline) = 0;
    virtual std::map<int, std::wstring> GetCommonValues() = 0;
    // The user's own attributes, each a table of EQVIMUserAttrField entries.
    virtual std::vector<std::map<int, std::wstring>> GetUserAttributes() = 0;
    // The values GetDisciplineValues(discipline) and GetCommonValues() give together (a number the
    // discipline has keeps its value), in number order, each as its UTF-8 bytes, valid during the
    // call only: the values without a map of copies. This default reads them through the two calls.
    using ValueVisitor = void (*)(void* context, int number, std::string_view utf8);
    virtual void VisitValues(int discipline, ValueVisitor visit, void* context);

protected:
    ~IQVIMAttributeSet() = default;
};

// VisitValues with a callable `visit(int number, std::string_view utf8)`.
template <class Visit>
void VisitAttributeValues(IQVIMAttributeSet& set, int discipline, Visit&& visit)
{
    set.VisitValues(
        discipline,
        [](void* context, int number, std::string_view utf8) {
            (*static_cast<std::remove_reference_t<Visit>*>(context))(number, utf8);
        },
        &visit);
}

class KVX_API IQVIMParameterSet {
public:
    // Entry number to (first text, second text); entry 12 is the category.
    virtual std::map<int, std::pair<std::wstring, std::wstring>> GetPropertyTable() = 0;
    // Parameters in list order, each a table of EQVIMParamEntry entries.
    virtual std::vector<std::map<int, std::wstring>> GetParameterList() = 0;

protected:
    ~IQVIMParameterSet() = default;
};

class KVX_API IQVIMRelation {
public:
    // Fills (kind, target key) records, "Lead" for the lines of an installation lead.
    virtual bool GetRecords(int flag, std::set<std::pair<std::wstring, std::wstring>>& records) = 0;

protected:
    ~IQVIMRelation() = default;
};

class KVX_API IQVIMComponent {
public:
    virtual int GetType() = 0;
    virtual int GetDomain() = 0;
    virtual std::wstring GetReferenceText() = 0;  // the template a type-3106 instance stands for
    virtual IQVIMComponent* GetHost() = 0;        // null without a host
    virtual bool IsDependent() = 0;
    virtual IQVIMAttributeSet* GetAttributeSet(int load) = 0;  // null without attributes
    virtual std::wstring GetNameText() = 0;
    virtual std::wstring GetPathText() = 0;             // backslash-separated
    virtual IQVIMRelation* GetRelations(int load) = 0;  // null without relations
    virtual bool HasChildren() = 0;
    virtual std::map<std::wstring, IQVIMComponent*> GetChildren() = 0;  // by child key
    virtual std::wstring GetText() = 0;
    virtual std::wstring GetTemplateKey() = 0;
    virtual IQVIMParameterSet* GetParameterSet(int load) = 0;  // null without parameters
    virtual std::wstring GetKey() = 0;
    virtual std::wstring GetHandle() = 0;
    virtual std::wstring GetFloorId() = 0;

protected:
    ~IQVIMComponent() = default;
};

class KVX_API IQVIMTemplatePart {
public:
    virtual std::wstring GetName() = 0;
    virtual bool GetText(std::wstring& text) = 0;
    virtual int GetType() = 0;
    virtual int GetDomain() = 0;
    virtual IQVIMAttributeSet* GetAttributeSet(int load) = 0;

protected:
    ~IQVIMTemplatePart() = default;
};

class KVX_API IQVIMTemplate {
public:
    virtual bool HasParts() = 0;
    virtual std::vector<IQVIMTemplatePart*> GetParts() = 0;
    virtual int GetType() = 0;
    virtual int GetDomain() = 0;
    virtual IQVIMAttributeSet* GetAttributeSet(int load) = 0;
    virtual IQVIMParameterSet* GetParameterSet(int load) = 0;
    virtual bool LoadParameters(int load) = 0;
    virtual std::wstring GetText() = 0;

protected:
    ~IQVIMTemplate() = default;
};

class KVX_API IQVIMTemplateSource {
public:
    virtual std::map<std::wstring, IQVIMTemplate*> GetTemplates() = 0;
    virtual void Finish() = 0;

protected:
    ~IQVIMTemplateSource() = default;
};

// The components of the current selection (floor and domains), top level only.
class KVX_API IQVIMComponentCollection {
public:
    virtual std::map<std::wstring, IQVIMComponent*> GetComponents() = 0;
    virtual void Finish() = 0;

protected:
    ~IQVIMComponentCollection() = default;
};

class KVX_API IQVIMAxisLine {
public:
    virtual std::wstring GetLabel() = 0;
    virtual QVIM::GeometryPrimitiveResource::CQVIMCurve* GetCurve() = 0;  // null without a curve

protected:
    ~IQVIMAxisLine() = default;
};

class KVX_API IQVIMAxisGrid {
public:
    virtual std::wstring GetName() = 0;
    virtual std::map<std::wstring, IQVIMAxisLine*> GetLines() = 0;

protected:
    ~IQVIMAxisGrid() = default;
};

class KVX_API IQVIMFloorAxisLine {
public:
    virtual std::wstring GetFloorId() = 0;
    virtual std::wstring GetLabel() = 0;
    virtual QVIM::GeometryPrimitiveResource::CQVIMCurve* GetCurve() = 0;

protected:
    ~IQVIMFloorAxisLine() = default;
};

// Grids of the selected floor, or the model-wide grids when no floor is selected; floor-bound
// lines are always all listed.
class KVX_API IQVIMAxisGridCollection {
public:
    virtual std::map<std::wstring, IQVIMAxisGrid*> GetGrids() = 0;
    virtual std::vector<IQVIMFloorAxisLine*> GetFloorAxisLines() = 0;
    virtual void Finish() = 0;
    virtual void Close() = 0;

protected:
    ~IQVIMAxisGridCollection() = default;
};

class KVX_API IQVIMFloor {
public:
    virtual std::wstring GetId() = 0;    // the selection value
    virtual std::wstring GetCode() = 0;  // "1", "3,5"
    virtual std::wstring GetName() = 0;
    virtual QVIMValue GetHeight() = 0;
    virtual QVIMValue GetElevation1() = 0;
    virtual QVIMValue GetElevation2() = 0;
    virtual QVIMValue GetTopElevation() = 0;
    virtual QVIMValue GetArea() = 0;
    virtual QVIMValue GetCount() = 0;

protected:
    ~IQVIMFloor() = default;
};

class KVX_API IQVIMFloorSource {
public:
    virtual std::vector<IQVIMFloor*> GetFloors() = 0;

protected:
    ~IQVIMFloorSource() = default;
};

class KVX_API IQVIMLibSetting {
public:
    virtual int GetMode() = 0;  // 0 bill, 1 quota
    virtual bool GetBillLibInfo(std::wstring& guid, std::wstring& name, std::wstring& text3) = 0;
    virtual bool GetQuotaLibInfo(int mode, std::wstring& guid, std::wstring& name, std::wstring& text3,
                                 std::wstring& number) = 0;
    virtual std::wstring GetBillLibFallback() = 0;
    virtual std::wstring GetQuotaLibFallback(int mode) = 0;

protected:
    ~IQVIMLibSetting() = default;
};

class KVX_API IQVIMModelData {
public:
    virtual IQVIMFloorSource* GetFloorObject(int load) = 0;
    virtual int GetCheckState(int load) = 0;  // nonzero when the model's own check passed
    virtual IQVIMLibSetting* GetLibSetting(int load) = 0;

protected:
    ~IQVIMModelData() = default;
};

// One row of a rebar list: fields numbered from 1 in record order.
class KVX_API IQVIMListItem {
public:
    enum FieldType { FIELD_NONE, FIELD_INT, FIELD_DOUBLE, FIELD_TEXT };
    virtual int GetFieldCount() = 0;
    virtual FieldType GetFieldType(int field) = 0;
    virtual int GetInt(int field) = 0;
    virtual double GetDouble(int field) = 0;
    virtual std::wstring GetText(int field) = 0;

protected:
    ~IQVIMListItem() = default;
};

// Read lazily: an item is fetched when asked for.
class KVX_API IQVIMList {
public:
    virtual int GetCount() = 0;
    virtual IQVIMListItem* GetItem(int index) = 0;  // null outside 0 .. count-1

protected:
    ~IQVIMList() = default;
};

class KVX_API IQVIMRebarModel {
public:
    virtual IQVIMList* GetFolders() = 0;
    virtual IQVIMList* GetComponents() = 0;
    virtual IQVIMList* GetSameComponents() = 0;
    virtual IQVIMList* GetRebars() = 0;

protected:
    ~IQVIMRebarModel() = default;
};

class KVX_API IQVIMResultRow {
public:
    virtual std::wstring GetText(int column) = 0;  // t1 ..
    virtual int GetInt() = 0;

protected:
    ~IQVIMResultRow() = default;
};

class KVX_API IQVIMResultRows {
public:
    virtual int GetCount() = 0;
    virtual IQVIMResultRow* GetRow(int index) = 0;

protected:
    ~IQVIMResultRows() = default;
};

class KVX_API IQVIMResults {
public:
    // Row floor text to floor code.
    virtual std::map<std::wstring, std::wstring> GetFloorList() = 0;
    virtual IQVIMResultRows* GetRows(int kind) = 0;  // EQVIMResultKind

protected:
    ~IQVIMResults() = default;
};

class KVX_API IQVIMResultContainer {
public:
    virtual IQVIMResults* GetResults(int load) = 0;

protected:
    ~IQVIMResultContainer() = default;
};

class KVX_API IQVIMSelectionView {
public:
    // Restricts the component collection to the floor and the domains.
    virtual bool Select(const std::wstring& floorId, const std::vector<int>& domains) = 0;
    virtual bool SelectFloor(const std::wstring& floorId) = 0;
    virtual void ResetSelection() = 0;

protected:
    ~IQVIMSelectionView() = default;
};

class KVX_API IQVIMModelLoader {
public:
    virtual bool LoadDomains(const std::vector<int>& domains) = 0;

protected:
    ~IQVIMModelLoader() = default;
};

class KVX_API IQVIMPreparer {
public:
    virtual bool Prepare() = 0;

protected:
    ~IQVIMPreparer() = default;
};

class KVX_API IQVIMProjectObject {
public:
    // Drops what the object has cached; the manager releases the rest.
    virtual void Release() = 0;
    virtual IQVIMTemplateSource* GetTemplateSource(int load) = 0;
    virtual IQVIMComponentCollection* GetComponentCollection(int load) = 0;
    virtual IQVIMAxisGridCollection* GetAxisGridCollection(int load) = 0;
    virtual IQVIMModelData* GetModelData(int load) = 0;
    virtual IQVIMFloorSource* GetFloorSource() = 0;
    virtual IQVIMRebarModel* GetModel() = 0;
    virtual IQVIMResultContainer* GetResultContainer(int load) = 0;

protected:
    ~IQVIMProjectObject() = default;
};

class KVX_API IQVIMRWProjectObject : public IQVIMProjectObject {
public:
    virtual IQVIMSelectionView* GetSelectionView() = 0;
    virtual IQVIMModelLoader* GetModelLoader() = 0;
    // Floor code to floor id (the selection value).
    virtual bool GetFloorList(std::map<std::wstring, std::wstring>& floors) = 0;
    virtual bool CheckData() = 0;
    virtual bool CheckModel() = 0;
    virtual IQVIMPreparer* GetPreparer() = 0;
    // Component id to name of the components of `type` (1210: the construction sections).
    virtual bool GetRegionNames(int load, int type, std::map<int, std::wstring>& names) = 0;

protected:
    ~IQVIMRWProjectObject() = default;
};

}  // namespace QVIMEXPIMP::Interface

// Some callers spell the project object's namespace this way.
namespace QVIM::Interface {
using QVIMEXPIMP::Interface::IQVIMProjectObject;
}

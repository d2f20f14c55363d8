#pragma once

#include <map>
#include <utility>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

namespace QVIMEXPIMP::Interface {
class CQVIMDBManager;
class IQVIMProjectObject;
}  // namespace QVIMEXPIMP::Interface

// The records the Revit preprocessing module keeps of a model's templates and components.
namespace REVIT_PUB {

struct StItemAttr {
    CString name;
    CString value;
    CString third;
    bool nameFromEntry4 = false;
    bool entry9Set = false;
};

struct StGroupAttr {
    CString name;
    std::vector<StItemAttr> items;
};

struct StTmplAttr {
    CString guid;
    CString category1;  // the two texts of property entry 12
    CString category2;
    CString text;
    std::vector<StGroupAttr> groups;
};

struct StHandleAttr {
    CString category1;
    CString category2;
    CString text;
    CString templateGuid;  // empty when the component has no template
    CString key;
    std::vector<StGroupAttr> groups;
};

}  // namespace REVIT_PUB

// What the preprocessing modules read of a model's component attributes. Objects come from the
// exports below and belong to the library until it is unloaded; callers never delete them. One
// thread at a time: the catalogues share process-wide import maps.
namespace AttrMng_Extract {

// Component key to (template text, full text).
using AttributeTexts = std::map<CString, std::pair<CString, CString>>;

class KVX_API IAttributeMng {
public:
    // Discipline 0 rebar (GJ), 1 civil works (TJ), 2 installation (AZ). False for a null argument
    // or a project without a template source.
    virtual bool Init(QVIMEXPIMP::Interface::CQVIMDBManager* manager,
                      QVIMEXPIMP::Interface::IQVIMProjectObject* project, int discipline) = 0;
    // Replaces `texts` with the floor's; an unknown floor key leaves it as it was.
    virtual void GetAttributes(CString& floorKey, AttributeTexts& texts) = 0;
    // "floor key$path" to construction-section category, of the last civil-works floor asked.
    virtual void GetSectionCategories(std::map<CString, CString>& categories) = 0;
    virtual void Release() = 0;

protected:
    virtual ~IAttributeMng() = default;
};

class KVX_API IAttributeRevit {
public:
    virtual bool Init(QVIMEXPIMP::Interface::CQVIMDBManager* manager,
                      QVIMEXPIMP::Interface::IQVIMProjectObject* project) = 0;
    // Replaces `templates`; every template gets a new GUID.
    virtual void GetTemplateAttributes(std::vector<REVIT_PUB::StTmplAttr>& templates) = 0;
    // Appends the floor's component records.
    virtual void GetFloorAttributes(CString& floorKey, std::vector<REVIT_PUB::StHandleAttr>& components) = 0;
    virtual void Release() = 0;

protected:
    virtual ~IAttributeRevit() = default;
};

}  // namespace AttrMng_Extract

// C++ linkage: the modules bind these by their decorated names.
KVX_API AttrMng_Extract::IAttributeMng* GetAttributeMng();
KVX_API AttrMng_Extract::IAttributeRevit* GetAttributeRevit();
// Reads the attribute definitions of a discipline (as Init's numbers it) on the caller's thread, for the
// next Init of that discipline to take without reading their file while it is unchanged; an Init
// meanwhile waits for it. Any thread, beside a catalogue's calls; the definitions number as Init's read
// would have numbered them.
KVX_API void ReadAttributeDefinitionsAhead(int discipline);

#pragma once

#include "QVResultBase/Variant.h"

#include <map>
#include <vector>

#include "QVResultBase/ResultRecords.h"

// One alternative of a selection: type (-1 any), components (none: any), record item types (none: any).
struct ComponentFilter {
#ifdef QVRESULT_V1
    CString CompIndex;  // the type path; empty: any
#else
    int CompType = -1;
#endif
    std::vector<CString> CompGUIDs;
    std::vector<int> ItemTypes;
};

// A selection of results; codes count when set (not empty, "0" or "-1"), empty lists add nothing.
struct ResultFilter {
    CString QDCode;
    CString DECode;
    std::vector<CString> QualityFloors;
    std::vector<CString> EngFloors;
    std::vector<CString> ExcludedCompGUIDs;  // kept by DeleteResultsIn
    std::vector<ComponentFilter> ComponentFilters;
};

struct ComponentGuidGroup {
    CString CompGUID;
    std::vector<CString> MoreCompGUIDs;
    std::vector<int> ItemTypes;
#ifdef QVRESULT_V1
    CString CompIndex;
#else
    int CompType = -1;
#endif
};

struct ResultDeleteKeys {
    CString EngFloor;
    CString QualityFloor;
    std::vector<ComponentGuidGroup> Groups;
};

// The ten texts a user entered for one result.
struct UserEditEntry {
    uint32_t MappingID = 0;
    std::array<CString, kUserEditTexts> UserEditResult;
};

// A component and the components its type-5 ties name.
struct RelatedComponents {
    CString CompGUID;
    std::vector<CString> RelatedGUIDs;
};

struct SysVariableFilter {
    CString EngFloor;
    std::vector<CString> VarNames;
};

// The calculation result database of one project: one item kind (bill or norm tables) at a time.
// Every operation waits for the database lock shared by all processes, opens its own connection
// and lets both go before it returns.
struct NamedValue {
    CString Name;
    double Value = 0;
};

QVRESULT_INTERFACES_BEGIN
#ifdef QVRESULT_V1
// The version-3 database (integer codes, components by type path, no system variables); the
// operations in the order of their slots.
class IQVDMDatabaseOper {
public:
    virtual bool SaveResultData(CalResultSet& set) = 0;
    // Reads the six tables whole, then every mapping row (ordered by floor, attribute set and
    // record name when `ordered`, else as stored); appends to the set.
    virtual bool LoadResultData(CalResultSet& set, bool ordered) = 0;
    virtual bool DeleteResultsIn(const ResultFilter& filter) = 0;
    // Deletes the mapping rows that no filter selects.
    virtual bool DeleteResultsNotIn(const std::vector<ResultFilter>& filters) = 0;
    virtual bool DeleteResultsByKeys(const CString& qdCode, const CString& deCode, const ResultDeleteKeys& keys) = 0;
    virtual bool PurgeUnmappedRows() = 0;
    virtual bool SaveObjectNums(const std::vector<ObjectNumRow>& rows) = 0;
    virtual bool LoadObjectNums(std::vector<ObjectNumRow>& rows) = 0;
    // The rows of the floors and type paths (every row for two empty lists).
    virtual bool DeleteObjectNums(const std::vector<CString>& floors, const std::vector<CString>& compIndexes) = 0;
    virtual bool CompactDatabase() = 0;
    // The quantities of the unit-type-3 results of item type 1 (and 20 with `withKind20`), of item
    // type 22, and the backfill ("HUITIAN") values; codes count when not empty and must be whole
    // numbers. NaN when a code is not one or the rows cannot be read.
    virtual double GetResultValueByType(bool isQD, const CString& qdCode, const CString& deCode, bool withKind20,
                                        int unused) = 0;
    virtual double GetBackfillValue(bool isQD, const CString& qdCode, const CString& deCode) = 0;
    virtual double GetResultValueByCodes(bool isQD, const CString& qdCode, const CString& deCode) = 0;
    // Gives each entry a new result row of its texts and points its mapping row at it, all or none.
    virtual bool UpdateUserEditResults(const std::vector<UserEditEntry>& entries) = 0;
    // A result of the user's texts booked to the entry's rows, with its mapping row; its key or -1.
    virtual int AddUserEditedResult(const UserEditEntry& entry) = 0;
    virtual bool DeleteMappingRows(const std::vector<uint32_t>& ids) = 0;
    // Codes count when greater than 0.
    virtual bool FindRelatedComponents(const CString& compGuid, const CString& floor, int qdCode, int deCode,
                                       RelatedComponents& found) = 0;
    virtual bool GetRelatedComponents(const CString& floor, int qdCode, int deCode,
                                      std::vector<RelatedComponents>& out) = 0;
    // The results of the components, then those of the components on other floors that the
    // beams among them (type paths "L\KL", "L\CL", "L\DL", "L\QL", "L\GL") tie to this floor.
    virtual bool LoadResultsByComponents(const std::vector<CString>& compGuids, const CString& floor, int qdCode,
                                         int deCode, CalResultSet& set) = 0;
    virtual bool LoadFloorResults(const std::vector<CString>& floors, CalResultSet& set) = 0;
    // The results of the components whose type-4 tie names `compGuid` on `floor`; false for an
    // empty text.
    virtual bool LoadRelatedResults(const CString& compGuid, const CString& floor, int qdCode, int deCode,
                                    CalResultSet& set) = 0;
    virtual bool AddAttrRecordAndRelink(const AttrRecordRow& record, const CalResultEntry& entry) = 0;
    // Brings an opened database to version 3 (the component tables gain AddInfoItems).
    virtual bool CheckDatabaseVersion() = 0;
    // Why the last operation that failed on the file failed, the file named in it; empty when none has.
    virtual CString GetLastErrorText() = 0;
    virtual ~IQVDMDatabaseOper() = default;
};
#else
class IQVDMDatabaseOper {
public:
    // Stores the set: equal engineering rows and floors, components of the same type and GUID,
    // attribute sets of the same identity and records of the same RefGUID are reused (stored
    // components and attribute sets rewritten), results and their mapping rows always added. The
    // stored IDs are written back into the set's rows. Each table's rows are committed together;
    // a failure ends the save with false, the tables done before stay stored.
    virtual bool SaveResultData(CalResultSet& set) = 0;
    // Reads the six tables whole, then the mapping rows of the codes (ordered by floor, attribute
    // set and record name when `ordered`, else by key); appends to the set.
    virtual bool LoadResultData(CalResultSet& set, const CString& qdCode, const CString& deCode, bool ordered,
                                bool buildIndex) = 0;
    // Deletes the mapping rows of the selected results (the other rows stay until the purge);
    // false when any statement failed.
    virtual bool DeleteResultsIn(const ResultFilter& filter) = 0;
    // Deletes the mapping rows that no filter selects, then the object numbers and system
    // variables of the floors the filters do not name.
    virtual bool DeleteResultsNotIn(const std::vector<ResultFilter>& filters) = 0;
    // Deletes the results of the component groups on one floor, all statements in one transaction.
    virtual bool DeleteResultsByKeys(const CString& qdCode, const CString& deCode, const ResultDeleteKeys& keys) = 0;
    // Deletes the rows of the six tables that no mapping row names.
    virtual bool PurgeUnmappedRows() = 0;
    // The results of the components (and floor and codes, where given); appends to the set.
    virtual bool LoadResultsByComponents(const std::vector<CString>& compGuids, const CString& floor,
                                         const CString& qdCode, const CString& deCode, CalResultSet& set,
                                         bool buildIndex) = 0;
    // The results of the floors (all for none) and codes; appends to the set.
    virtual bool LoadFloorResults(const std::vector<CString>& floors, const CString& qdCode, const CString& deCode,
                                  CalResultSet& set, bool buildIndex) = 0;
    // The two tables of both item kinds: object numbers and system variables. Saves append, loads
    // append to the list; a save whose table cannot be opened stores nothing and gives false.
    virtual bool SaveObjectNums(const std::vector<ObjectNumRow>& rows) = 0;
    virtual bool LoadObjectNums(std::vector<ObjectNumRow>& rows) = 0;
    // The rows of the floors and types (every row for two empty lists).
    virtual bool DeleteObjectNums(const std::vector<CString>& floors, const std::vector<int>& compTypes) = 0;
    virtual bool SaveSysVariables(const std::vector<SysVariableRow>& rows) = 0;
    virtual bool LoadSysVariables(std::vector<SysVariableRow>& rows) = 0;
    // The rows matching any filter: a floor's named variables, or all of it for no names.
    virtual bool DeleteSysVariables(const std::vector<SysVariableFilter>& filters) = 0;
    // Writes a compacted copy beside the file and puts it in the file's place in one step; false,
    // with the file as it was, on any failure.
    virtual bool CompactDatabase() = 0;
    // The quantities of the earthwork-like results of unit type 3 and item type 22 (A) or 112 (B),
    // as the united formulas give them: "地槽", "地坑", "土方" in this order. False, output empty,
    // when the rows cannot be read.
    virtual bool GetResultValuesA(bool isQD, const CString& qdCode, const CString& deCode,
                                  std::vector<NamedValue>& out) = 0;
    virtual bool GetResultValuesB(bool isQD, const CString& qdCode, const CString& deCode,
                                  std::vector<NamedValue>& out) = 0;
    // Sets the texts of the entries' results, all or none.
    virtual bool UpdateUserEditResults(const std::vector<UserEditEntry>& entries) = 0;
    // Adds beside the entry's result a result of the user's texts (booked to the same rows) and
    // its mapping row; the new mapping key, or -1.
    virtual int AddUserEditedResult(const UserEditEntry& entry) = 0;
    // The component of the floor booked to a result of the codes that is the given one or ties
    // to it, with its ties; false when there is none.
    virtual bool FindRelatedComponents(const CString& compGuid, const CString& floor, const CString& qdCode,
                                       const CString& deCode, RelatedComponents& found) = 0;
    // Every booked component of the floor with a tie (once per result), appended.
    virtual bool GetRelatedComponents(const CString& floor, const CString& qdCode, const CString& deCode,
                                      std::vector<RelatedComponents>& out) = 0;
    // Every component of the floors with its ties: per floor its GUID, then the GUIDs it ties to.
    virtual bool GetRelatedComponentsByFloors(const std::vector<CString>& floors,
                                              std::map<CString, std::vector<CString>, os::text::Utf16Less>& out) = 0;
    // Brings an opened database to the current version: a version-4 file is upgraded whole or
    // not at all; an older one is refused with a message.
    virtual bool CheckDatabaseVersion() = 0;
    // Deletes the mapping rows of the keys (none for an empty list); the rows they named stay.
    virtual bool DeleteMappingRows(const std::vector<uint32_t>& ids) = 0;
    // Stores the record as a new row and points the entry's mapping row at it; false, with
    // nothing changed, when the record table cannot be opened or the record not stored.
    virtual bool AddAttrRecordAndRelink(const AttrRecordRow& record, const CalResultEntry& entry) = 0;
    // Why the last operation that failed on the file failed, the file named in it; empty when none has.
    virtual CString GetLastErrorText() = 0;
    virtual ~IQVDMDatabaseOper() = default;
};
#endif
QVRESULT_INTERFACES_END

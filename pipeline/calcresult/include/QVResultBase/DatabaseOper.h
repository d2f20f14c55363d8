#pragma once

#include <vector>

#include "QVResultBase/ResultRecords.h"

// The calculation result database of one project: one item kind (bill or norm tables) at a time.
// Every operation waits for the database lock shared by all processes, opens its own connection
// and lets both go before it returns.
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
    virtual bool LoadResultData(CalResultSet& set, const CString& qdCode, const CString& deCode, bool ordered, bool buildIndex) = 0;
    // The results of the components (and floor and codes, where given); appends to the set.
    virtual bool LoadResultsByComponents(const std::vector<CString>& compGuids, const CString& floor, const CString& qdCode,
                                         const CString& deCode, CalResultSet& set, bool buildIndex) = 0;
    // The results of the floors (all for none) and codes; appends to the set.
    virtual bool LoadFloorResults(const std::vector<CString>& floors, const CString& qdCode, const CString& deCode, CalResultSet& set,
                                  bool buildIndex) = 0;
    virtual ~IQVDMDatabaseOper() = default;
};

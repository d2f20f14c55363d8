#pragma once

#include <vector>

#include "QVResultBase/ResultRecords.h"

// The calculation result database of one project: one item kind (bill or norm tables) at a time.
// Every operation waits for the database lock shared by all processes, opens its own connection
// and lets both go before it returns.
class IQVDMDatabaseOper {
public:
    virtual ~IQVDMDatabaseOper() = default;
};

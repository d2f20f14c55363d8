/*
 * Carries one import query's findings from the code that gathers them to the store that serves
 * them, as a plain struct whose defaults describe an empty import.
 */
#pragma once

#include <map>
#include <vector>

#include "Analyzer/IntakeData.h"

namespace TavrelKVX_DA {

// Everything one import query found, put in place whole.
struct IntakeSnapshot {
    int kind = 0;
    CString source;
    StImportHeader header;
    std::vector<StQDDEItem> items;
    std::vector<StCivilSwlItem> civil;
    std::vector<StInstallSwlItem> install;
    std::map<CString, double> unitQuantities;
    XkbColumnMap columns;
    XkbRowMap jointRows, summaryRows;
    XkbJointCellMap jointCells;
    XkbSummaryCellMap summaryCells;
    std::vector<XkbJointCell> jointTotals;
    std::vector<XkbSummaryCell> summaryTotals;
};

// Replaces the whole previous snapshot; nothing is merged.
void PutIntakeSnapshot(IntakeSnapshot snapshot);

}  // namespace TavrelKVX_DA

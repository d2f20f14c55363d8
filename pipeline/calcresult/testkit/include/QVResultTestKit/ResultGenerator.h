#pragma once

#include <string>

#include "QVResultBase/ResultRecords.h"

// Result sets of a chosen size with the list texts a calculation produces: per floor its
// components, per component its attribute sets, per set its calculation records, per record one
// bill result followed by norm results of the same list position. Each of them is on an engineering
// row of its own, so a load groups no norm result under its bill: a set whose bill groups have quotas
// gives a norm entry its bill's EngIndex.
namespace QVResultTestKit {

struct GeneratorOptions {
    int engRows = 8;
    int floors = 2;
    int componentsPerFloor = 3;
    int attrsPerComponent = 2;
    int recordsPerAttr = 2;
    int resultsPerRecord = 3;  // the first a bill result, the others norm results
    bool isQD = true;          // the table set the rows are meant for
    std::wstring tag = L"G";   // makes the GUIDs of two sets differ
};

CalResultSet GenerateResultSet(const GeneratorOptions& options);

// The benchmark project: 100,000 results on 20 floors (5,000 components, 20,000 attribute records).
GeneratorOptions BenchmarkOptions();

// One entry with every stored field of its six rows (IDs and what the readers leave out
// excepted), for comparing a set with what a load gives back.
std::wstring EntryText(const CalResultSet& set, const CalResultEntry& entry);

}  // namespace QVResultTestKit

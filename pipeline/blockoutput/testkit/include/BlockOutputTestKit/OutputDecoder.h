#pragma once

// Reading a module's answer back in tests: a BlockOutput text decoded into its header, its check
// codes, its import tables as rows of unescaped columns, and its serial files.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "BlockOutput/BlockOutput.h"

namespace BlockOutputTestKit {

using Row = std::vector<CString>;

struct DecodedTable {
    CString name;
    std::vector<Row> rows;
};

struct DecodedOutput {
    int projectId = 0;
    CString projectKey, blockKey1, blockKey2;
    std::map<CString, CString> checkCodes;
    std::vector<DecodedTable> tables;            // in the output's order
    std::map<CString, std::string> serialFiles;  // by name

    // The table of that name; nullptr when the output has none.
    const DecodedTable* Find(const CString& name) const;
    // Its rows; empty when the output has no such table.
    std::vector<Row> Rows(const CString& name) const;
};

// Undoes BlockText::EscapeField: "\\" "\t" "\n" "\r" become backslash, TAB, LF, CR; any other
// backslash stays as it is.
CString UnescapeField(const CString& column);

// Splits one table text into rows (ended by CR LF) of columns (split at TAB). With `unescape` each
// column is unescaped after the split. A last row without its CR LF is kept.
std::vector<Row> SplitTable(const CString& rows, bool unescape = true);

// False, with `error` set, when the text is not a BlockOutput archive or a table does not end with
// CR LF.
bool DecodeOutput(std::string_view text, DecodedOutput& out, std::string* error = nullptr);

}  // namespace BlockOutputTestKit

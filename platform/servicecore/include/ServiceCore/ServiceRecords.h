#pragma once

#include <map>
#include <string>
#include <vector>

#include "os/CString.h"

// Plain records that the interfaces of several service add-ins share, declared once here so a
// caller can hand the same list to any of them.

// One dimension filter of an area or list query: the dimension's name, the comparison (a decimal
// mode number or an operator such as "==", as the service expects) and the values it compares with.
// Each service decides how the three go on the wire.
struct StDimFilter {
    CString name;
    CString mode;
    std::vector<CString> values;
};

// The installation and rebar analyses hand out these records alike.

// One quantity difference of an analysed row under a project attribute: the text as the server
// wrote it and its leading decimal number (0 when the text does not start with one).
struct AttrDiffRecord {
    int ppid = 0;
    CString projAttr;
    double difference = 0;
    CString differenceText;
};

// One per-attribute unit price of an analysed bill or norm item.
struct AttrPriceRecord {
    int ppid = 0;
    double price = 0;
    CString attr;
};

// One analysed bill or norm item.
struct QDDEAnalysisRecord {
    CString dimKey;
    double unitPrice = 0;
    double planQuantity = 0;
    double factQuantity = 0;
    int ppid = 0;
    bool newAdd = false;
    std::vector<AttrDiffRecord> attrDiffs;
    std::vector<AttrPriceRecord> attrPrices;
};

// The result of a bill-and-norm analysis: its items and, per time key, how many items have rows in
// that period (keys ordered as CString compares them).
struct QDDEAnalysisResult {
    std::vector<QDDEAnalysisRecord> items;
    std::map<CString, int> timeTypes;
};

// One bill or norm item of an item list. The caller owns the records a getter creates.
struct QDDEItemRecord {
    std::wstring dimensionKey;
    std::wstring spareText;  // not filled by the services
    std::wstring chapterCode;
    std::wstring chapterName;
    std::wstring standardCode;
    std::wstring standardName;
    std::wstring standardUnit;
    std::wstring projCode;
    std::wstring projName;
    std::wstring projUnit;
    std::wstring characterist;
};

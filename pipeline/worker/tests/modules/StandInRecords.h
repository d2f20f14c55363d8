#pragma once

// What the stand-in preprocessing writes and the stand-in block and common modules read: a block
// file per floor and the project's public data, both narrow archive files.
#include <cstdlib>
#include <string>
#include <vector>

#include "BlockOutput/BlockOutput.h"
#include "TextArchive/TextArchive.h"
#include "os/CString.h"

namespace StandIn {

inline constexpr const wchar_t* kBlockFolder = L"blocksfile";
inline constexpr const wchar_t* kPubDataName = L"input.pubdata";
// The kind of every stand-in block (the output's third text).
inline constexpr const wchar_t* kBlockKind = L"comp";
// The tables the stand-ins answer.
inline constexpr const wchar_t* kBlockTable = L"kvxtest_component";
inline constexpr const wchar_t* kCommonTable = L"kvxtest_floor";

// One floor's block: its floor code and the keys of its top-level components.
struct BlockRecord {
    CString floor;
    CString kind;
    std::vector<CString> components;

    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& floor& kind& components;
    }
};

// The project's public data: its key, product and floor codes in model order.
struct PubDataRecord {
    CString projectKey;
    int discipline = 0;
    std::vector<CString> floors;

    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& projectKey& discipline& floors;
    }
};

// The answer of the all-stage stand-in's block or common run: a BlockOutput whose one row (in the
// block or the common table) is the item and `made` ("made=N"); empty when it cannot be written.
inline std::string MadeOutput(int projId, const CString& projKey, const CString& item, bool block,
                              const std::string& made)
{
    BlockOutput out;
    out.projectId = projId;
    out.projectKey = projKey;
    out.blockKey1 = item;
    CString rows;
    BlockText::AppendRow(
        rows, {std::wstring_view(item.GetString()), std::wstring_view(CString(made.c_str()).GetString())}, true);
    out.tables.push_back(new ImportTableData{block ? kBlockTable : kCommonTable, rows});
    std::string text;
    return TextArchive::SaveToText(out, text, nullptr) ? text : std::string();
}

// N of a stand-in's "made=N": the result text itself (a preprocessing) or the row of MadeOutput; -1
// without one.
inline int MadeCount(const std::string& result)
{
    if (result.rfind("made=", 0) == 0) return std::atoi(result.c_str() + 5);
    BlockOutput out;
    TextArchive::ArchiveError error;
    if (!TextArchive::LoadFromText(result, out, &error)) return -1;
    for (const ImportTableData* table : out.tables) {
        const int at = table ? table->rows.Find(L"made=") : -1;
        if (at >= 0) return std::wcstol(table->rows.GetString() + at + 5, nullptr, 10);
    }
    return -1;
}

// The block file name of the n-th floor (from 1).
inline CString BlockFileName(int n) { return CString::Formatted(L"block-%d.block", n); }

}  // namespace StandIn

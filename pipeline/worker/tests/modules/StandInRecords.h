#pragma once

// What the stand-in preprocessing writes and the stand-in block and common modules read: a block
// file per floor and the project's public data, both narrow archive files.
#include <vector>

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
        ar & floor & kind & components;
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
        ar & projectKey & discipline & floors;
    }
};

// The block file name of the n-th floor (from 1).
inline CString BlockFileName(int n)
{
    return CString::Formatted(L"block-%d.block", n);
}

}  // namespace StandIn

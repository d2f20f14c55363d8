#pragma once

#include <map>

#include "os/CString.h"
#include "os/TextCodec.h"

// The sample description file and its pictures, and the command map the add-in host would give.
inline CString TestData(const wchar_t* name) { return CString(os::text::FromUtf8(KVX_TEST_DATA_DIR)) + L"/" + name; }

inline std::map<CString, unsigned> SampleCommands()
{
    std::map<CString, unsigned> ids;
    const wchar_t* codes[] = {L"01001001", L"01000004", L"01003001", L"01002002", L"01005001",
                              L"01002001", L"01004001", L"01000012", L"01000011", L"01008001",
                              L"01006001", L"01009001", L"01009002", L"01007001"};
    unsigned id = 40000;
    for (const wchar_t* code : codes) ids[code] = id++;
    return ids;
}

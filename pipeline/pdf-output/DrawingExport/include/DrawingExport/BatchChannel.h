#pragma once

#include <vector>

#include "os/CString.h"
#include "os/NamedMapping.h"

// What DrawingExport and the batch program PdfBatch share for one export: the one argument (nine
// fields joined by "φ"), the completion event and the result mapping, a named block (os::NamedMapping)
// of 1024 bytes in the user's runtime folder (0700; the file 0600) that the export holds while it
// runs, so its file goes when the export ends. PdfBatch writes its result at the start as a
// NUL-terminated decimal number (1: success); the password digest travels in the second half,
// never on the command line, and PdfBatch clears it once read.
//
// The last quarter holds the write gate, a 32-bit word (`BatchGate`): a program given its line before
// the export's turn (`StartToolAhead`) finds it held, reads and draws what it can, and makes no write to
// the server until the export sets it open, or writes nothing and ends when the gate is shut. Each change
// of the word is followed by a set of the gate event ("<event name>-go"). A word of 0 (the mapping as the
// export makes it) holds nothing.
namespace PDF_EXT {

inline constexpr const wchar_t* kFieldSeparator = L"φ";
inline constexpr int kFieldCount = 9;
inline constexpr long long kMappingSize = 1024;
inline constexpr long long kDigestOffset = 512;
inline constexpr long long kDigestBytes = 256;
inline constexpr long long kGateOffset = 768;

enum BatchGate : int {
    kGateNone = 0,  // no hold: the program runs straight through
    kGateHeld = 1,  // started before the export's turn: no write yet
    kGateOpen = 2,  // the export's turn: the writes go
    kGateShut = 3,  // the export does not come: no write, the program ends
};

inline int LoadGate(const unsigned char* view)
{
    return __atomic_load_n(reinterpret_cast<const int*>(view + kGateOffset), __ATOMIC_ACQUIRE);
}
inline void StoreGate(unsigned char* view, int gate)
{
    __atomic_store_n(reinterpret_cast<int*>(view + kGateOffset), gate, __ATOMIC_RELEASE);
}
inline CString GateEventName(const CString& eventName) { return eventName + L"-go"; }

// The fields in their order.
enum BatchField : int {
    kFieldAgentId,
    kFieldProjectKey,
    kFieldWorkDir,
    kFieldUserName,
    kFieldPassword,  // sent empty: the digest is in the mapping
    kFieldServiceUrl,
    kFieldEnterpriseId,
    kFieldEventName,
    kFieldMappingName,
};

// The argument's fields, split at every separator.
inline std::vector<CString> SplitBatchArgument(const CString& argument)
{
    std::vector<CString> fields;
    int at = 0;
    for (int next; (next = argument.Find(kFieldSeparator, at)) >= 0; at = next + 1)
        fields.push_back(argument.Mid(at, next - at));
    fields.push_back(argument.Mid(at));
    return fields;
}

inline CString MappingPath(const CString& mappingName) { return os::NamedMapping::PathOf(mappingName); }

}  // namespace PDF_EXT

#pragma once

#include "os/CString.h"

// The addition and deduction kinds that formula texts show by name behind each value.
struct AdjustKind {
    int code;
    const wchar_t* name;
};

// The name of the first addition row with the code; empty when none has it.
CString FindAdditionKindName(int code);
// The deduction row with the code, or null.
const AdjustKind* FindDeductionKind(int code);

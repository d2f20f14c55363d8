#pragma once

#include <gmp.h>
#include <mpfr.h>

// The exact kernel's MPFR calls (the conversion of an exact rational to an interval of doubles, which
// the kernel's filters ask for) go through a library of their own, libAxisLocatorMpfr.so, which links
// MPFR and is loaded from beside this library at the first such call: a process whose axes never ask
// for one never maps MPFR. MpfrCalls.cpp defines the five functions the kernel calls, each passing
// the call on to MPFR's own through the table the library's entry gives.
namespace AxisLocator {

struct MpfrCalls {
    mpfr_exp_t (*getEmin)();
    int (*setEmin)(mpfr_exp_t);
    int (*setQ)(mpfr_ptr, mpq_srcptr, mpfr_rnd_t);
    int (*subnormalize)(mpfr_ptr, int, mpfr_rnd_t);
    double (*getD)(mpfr_srcptr, mpfr_rnd_t);
};

inline constexpr const wchar_t* kMpfrPart = L"libAxisLocatorMpfr.so";
inline constexpr const char* kMpfrCallsEntry = "AxisLocatorMpfrCalls";
using MpfrCallsEntry = const MpfrCalls* (*)();

}  // namespace AxisLocator

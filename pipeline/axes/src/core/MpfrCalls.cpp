#include <cstdio>
#include <cstdlib>

#include "AxisLocatorMpfr/MpfrPart.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace AxisLocator {
namespace {

// Loaded once, at the first call, and kept for the process's life. Without the library the kernel
// cannot go on: the process ends, as at a call the loader cannot bind.
const MpfrCalls& Mpfr()
{
    static const MpfrCalls* const calls = [] {
        CString folder = os::FolderOfLoaded(reinterpret_cast<const void*>(&Mpfr));
        if (folder.IsEmpty()) folder = os::GetProgramFolder();
        os::ModuleHandle part = os::LoadModule(folder + kMpfrPart);
        const auto entry = reinterpret_cast<MpfrCallsEntry>(part ? os::FindSymbol(part, kMpfrCallsEntry) : nullptr);
        if (!entry) {
            std::fprintf(stderr, "AxisLocator: %s\n", os::text::ToUtf8(os::LastModuleError()).c_str());
            std::abort();
        }
        return entry();
    }();
    return *calls;
}

}  // namespace
}  // namespace AxisLocator

// The kernel's calls bind to these, inside the library or program that links the kernel; hidden, so
// they never stand in for MPFR's own elsewhere.
#define KVX_MPFR_CALL extern "C" __attribute__((visibility("hidden")))

KVX_MPFR_CALL mpfr_exp_t mpfr_get_emin() { return AxisLocator::Mpfr().getEmin(); }
KVX_MPFR_CALL int mpfr_set_emin(mpfr_exp_t exponent) { return AxisLocator::Mpfr().setEmin(exponent); }
KVX_MPFR_CALL int mpfr_set_q(mpfr_ptr to, mpq_srcptr from, mpfr_rnd_t rounding)
{
    return AxisLocator::Mpfr().setQ(to, from, rounding);
}
KVX_MPFR_CALL int mpfr_subnormalize(mpfr_ptr value, int ternary, mpfr_rnd_t rounding)
{
    return AxisLocator::Mpfr().subnormalize(value, ternary, rounding);
}
KVX_MPFR_CALL double mpfr_get_d(mpfr_srcptr value, mpfr_rnd_t rounding)
{
    return AxisLocator::Mpfr().getD(value, rounding);
}

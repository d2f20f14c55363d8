/*
 * Exports one static table of MPFR's own functions, so the returned pointer outlives the call.
 */
#include "AxisLocatorMpfr/MpfrPart.h"
#include "os/Export.h"

KVX_EXTERN_C const AxisLocator::MpfrCalls* AxisLocatorMpfrCalls()
{
    static const AxisLocator::MpfrCalls calls{&mpfr_get_emin, &mpfr_set_emin, &mpfr_set_q, &mpfr_subnormalize,
                                              &mpfr_get_d};
    return &calls;
}

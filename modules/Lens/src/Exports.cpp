#include "Lens/Lens.h"
#include "LensImpl.h"

namespace {

// Built with the library and gone with it, so every load starts without a selection.
lens::LensImpl g_lens;

}  // namespace

ILens* GetLensImpl() { return &g_lens; }

QX_8_0::IAnalysisDimension* GetAnalysisDimensionInterface() { return &g_lens; }

#pragma once

#include "DimsCommon/DimsTools.h"

namespace DimsCommon {

// The pipeline's own pieces: SvcExtract's service addresses, LibraryFetch, StandardItems, EtlKit's
// runners, ModelUpload and DrawingExport (target DimsPipelineTools, linked by the plug-ins only).
DimsTools PipelineTools();

}  // namespace DimsCommon

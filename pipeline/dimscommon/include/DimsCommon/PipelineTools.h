#pragma once

#include "DimsCommon/DimsTools.h"

namespace DimsCommon {

// The pipeline's own pieces: SvcExtract's service addresses, LibraryFetch, StandardItems, EtlKit's
// runners, ModelUpload and DrawingExport (target DimsPipelineTools, linked by the plug-ins only).
DimsTools PipelineTools();

// Of them the model files' runners and upload and the service addresses only (target DimsModelTools):
// the drawing export and the library step's pieces are left empty, so a plug-in that links this
// instead loads none of DrawingExport, PdfWriter, LibraryFetch and StandardItems.
DimsTools PipelineModelTools();

}  // namespace DimsCommon

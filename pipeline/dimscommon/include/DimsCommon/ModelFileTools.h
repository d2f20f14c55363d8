#pragma once

#include <functional>

#include "DrawingExport/IDrawingExport.h"
#include "EtlKit/HoopsQvg.h"
#include "ModelUpload/Upload3DFile.h"

namespace DimsCommon {

// The outside pieces the model files step calls. The plug-in gives the pipeline's own (EtlKit's
// runners, ModelUpload, DrawingExport); tests give scripted ones.
struct ModelFileTools {
    std::function<bool(const StHoopsCvtIn&, StHoopsCvtOut&, bool, bool, CString&)> convert;
    std::function<bool(const StHoopsAppIn&, StHoopsAppOut&, bool, bool, CString&)> snapshot;
    std::function<V_8_0::IUpload3DFile*()> upload;
    std::function<PDF_EXT::IDrawingExport*()> drawingExport;
    // The snapshot's program started ahead for the run's snapshot (true) or ended unseen (false).
    std::function<void(bool)> snapshotAhead;
};

}  // namespace DimsCommon

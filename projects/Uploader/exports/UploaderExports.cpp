/*
 * Exports the upload road as a plain function and the module as one static object.
 */
#include "UploadRoad.h"
#include "Uploader/Uploader.h"
#include "UploaderModule.h"

void Uploader(bool offerCost, bool admitRevit) { upload::RunRoad(offerCost, admitRevit); }

extern "C" KVX_API KVX_AUTHMNG::IKVXModule* GetKVXModule()
{
    static CUploaderModule module;
    return &module;
}

#pragma once

#include "Reservoir/DataSupport.h"
#include "Reservoir/IProjAuthMng.h"
#include "Reservoir/IUploadOperator.h"
#include "os/Export.h"

// What the upload library and the processing monitor reach the server through: the data layer's
// upload support, project authorisation and processing-error objects. They live for the process;
// callers never delete them.
namespace KVX_DATA {

class KVX_API IAdapter {
public:
    virtual ~IAdapter() = default;
    virtual IUploaderSupport* GetUploaderSupport() = 0;
    virtual KVX_PROJAUTH::IProjAuthMng* GetProjAuthMng() = 0;
    // The explanation of a processing error code: true and the texts (title, description, advice)
    // for a code the platform knows.
    virtual IDataProcessSupport* GetErrorLookup() = 0;
};

}  // namespace KVX_DATA

KVX_EXTERN_C KVX_DATA::IAdapter* GetAdapter();

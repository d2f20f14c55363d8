// The library's plain C entries, which the transfer manager finds by name.

#include "LocalFileGrp.h"

LOCAL_FILE::ILocalFileGrp* GetLocalFileGrp() { return &LOCAL_FILE::CLocalFileGrp::Instance(); }

#pragma once

// QVResultBase and its version-1 sibling QVResultBase1 (result databases of version 3, result files
// of version 8.2) are compiled from the same sources; QVRESULT_V1 selects the sibling, whose
// interfaces live in their own namespace so that the two never share a type.
#ifdef QVRESULT_V1
#define QVRESULT_INTERFACES_BEGIN namespace QVCALDBINTERFACE_V1 {
#define QVRESULT_INTERFACES_END \
    }                           \
    using namespace QVCALDBINTERFACE_V1;
#else
#define QVRESULT_INTERFACES_BEGIN
#define QVRESULT_INTERFACES_END
#endif

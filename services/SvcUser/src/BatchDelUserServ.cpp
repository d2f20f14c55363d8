#include "BatchDelUserServ.h"

#include "CommonKit/SoapText.h"

namespace svcuser {

// A reply without its outcome counts as not done.
bool CWSOutBatchDelUser::GetResult(CString* pIds)
{
    if (!return_) {
        pIds->Empty();
        return false;
    }
    *pIds = TKVX_TOOLBOX::FromReplyAnsi(return_->ids);
    return return_->operateStatus;
}

}  // namespace svcuser

#include "GetZjInfoServ.h"

#include <memory>

#include "AddinKit/ReplyLists.h"
#include "CommonKit/SoapText.h"

namespace svcproject {

bool CWSOutGetZjInfo::GetResult(std::vector<StZjInfo*>& files, int& nPageCount)
{
    for (StZjInfo* old : files) delete old;
    files.clear();
    if (!return_) return false;
    nPageCount = return_->pageCount;
    AddinKit::ForEachEntry(return_->zjList, [&](const ProjectSoap::ns1__zjInfo& z) {
        auto file = std::make_unique<StZjInfo>();
        if (z.id) file->id = *z.id;
        file->fileName = TKVX_TOOLBOX::FromReplyUtf8(z.orifilename);
        file->description = TKVX_TOOLBOX::FromReplyUtf8(z.description);
        file->uploadUser = TKVX_TOOLBOX::FromReplyUtf8(z.uploadusername);
        file->projGuid = TKVX_TOOLBOX::FromReplyAnsi(z.projguid);
        file->projMd5 = TKVX_TOOLBOX::FromReplyAnsi(z.projmd5);
        if (z.createdate) file->createTime = LocalTimeDigits(*z.createdate);
        if (z.uploaddate) file->uploadTime = LocalTimeDigits(*z.uploaddate);
        files.push_back(file.release());
    });
    return true;
}

}  // namespace svcproject

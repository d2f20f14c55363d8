#include "JudgeSLProjExistServ.h"

#include "CommonKit/SoapText.h"
#include "ProjText.h"

namespace svcproject {

CWSInJudgeSLProjExist::CWSInJudgeSLProjExist()
{
    md5 = &m_strMd5;
    projSerialId = &m_nSerialId;
    projAttr = &m_strProjAttr;
}

void CWSInJudgeSLProjExist::SetMd5(const std::wstring& s) { TKVX_TOOLBOX::KeepAnsi(s, m_strMd5, md5); }
void CWSInJudgeSLProjExist::SetProjAttr(const std::wstring& s) { TKVX_TOOLBOX::KeepAnsi(s, m_strProjAttr, projAttr); }

int CWSOutJudgeSLProjExist::GetResult(CString& strWords)
{
    if (!return_) {
        strWords = NORQ_WSNS::kNoAnswerWords;
        return 0;
    }
    if (return_->isUpload && *return_->isUpload) {
        strWords.Empty();
        return 1;
    }
    strWords = TKVX_TOOLBOX::FromReplyAnsi(return_->notUploadWords);
    return 0;
}

}  // namespace svcproject

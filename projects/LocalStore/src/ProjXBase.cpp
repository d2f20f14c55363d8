#include "ProjXBase.h"

#include "uikit/Prompter.h"

namespace LOCAL_STORE {

namespace {

bool AskKeepWaiting()
{
    return uikit::MessageBox(FerryLink::kFerryWaitQuestion, CString(), uikit::MB_YESNO | uikit::MB_ICONWARNING) ==
           uikit::IDYES;
}

}  // namespace

CProjXBase::CProjXBase(const CString& programFolder) : FerryLink::CFerryLink(programFolder, AskKeepWaiting) {}

int CProjXBase::SendTask(int code, const std::string& payload)
{
    const os::bus::SendResult sent = Deliver(code, payload);
    return sent.Ok() ? static_cast<int>(sent.reply) : 0;
}

}  // namespace LOCAL_STORE

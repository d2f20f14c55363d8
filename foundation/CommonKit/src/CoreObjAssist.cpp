#include "CommonKit/CoreObjAssist.h"

#include "os/Guid.h"

namespace {
CString NewName()
{
    const os::Guid g = os::NewGuid();
    return CCoreObjAssist::NameOf(g.data1, g.data4[6], g.data4[7]);
}
}  // namespace

CCoreObjAssist::CCoreObjAssist() : m_eventName(NewName()), m_mappingName(NewName()) {}

CCoreObjAssist::~CCoreObjAssist() = default;

CString CCoreObjAssist::NameOf(unsigned int data1, unsigned char lastButOne, unsigned char last)
{
    return CString::Formatted(L"%08X%02X%02X", data1, unsigned(lastButOne), unsigned(last));
}

#pragma once

#include "os/CString.h"
#include "os/Export.h"

// Names of the kernel objects a program shares with a program it starts (an event and a file
// mapping): two names of 12 upper-case hexadecimal digits, each "%08X%02X%02X" from a new GUID (its
// first 32-bit part, then its last two bytes).
class KVX_API CCoreObjAssist {
public:
    CCoreObjAssist();
    virtual ~CCoreObjAssist();
    CString GetEventName() const { return m_eventName; }
    CString GetMappingName() const { return m_mappingName; }

    // One name from a GUID, as the constructor makes them.
    static CString NameOf(unsigned int data1, unsigned char lastButOne, unsigned char last);

private:
    CString m_eventName;
    CString m_mappingName;
};

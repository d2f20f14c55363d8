#pragma once

#include <string>

#include "Crunch/ProcessModule.h"
#include "TextArchive/TextArchive.h"
#include "os/CString.h"

// One packet of the cluster's TCP sessions, written as a text archive with the pipe messages'
// conventions; the field order is the wire format.
namespace conductor {

enum TCP_PACKET_TYPE {
    PACKET_NONE = 0,
    PACKET_BLOCK_TASK = 1,
    PACKET_PUBLIC_DATA = 2,
    PACKET_BLOCK_RESULT = 3,
    PACKET_NODE_EXIT = 4,
};

class CTCPPacket {
public:
    TCP_PACKET_TYPE eType = PACKET_NONE;
    KVX_PROC_STAGE eStage = STAGE_NONE;
    int eDiscipline = 0;
    int nProjId = 0;
    CString strProjKey;
    CString strBlockKey;
    KVX_PROCESS_RESULT nRet = PROCESS_R_NONE;
    std::string strData;
    CString strServer2;
    CString strServer3;
    CString strServer1;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar & eType & eStage & eDiscipline & nProjId & strProjKey & strBlockKey & nRet & strData & strServer2 &
            strServer3 & strServer1;
    }
};

// A block result as a packet (type 3) and back; the error fields do not travel.
CTCPPacket PacketFromResult(const tagProcessRet& ret);
tagProcessRet ResultFromPacket(const CTCPPacket& packet);

}  // namespace conductor

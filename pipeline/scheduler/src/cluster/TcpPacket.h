#pragma once

#include <string>

#include "Crunch/ProcessModule.h"
#include "TextArchive/TextArchive.h"
#include "os/CString.h"

// One packet of the cluster's TCP sessions, written as a text archive with the pipe messages'
// conventions; the field order is the wire format. On the wire the archive travels in the cluster
// key's envelope (ClusterSeal::SealPacket).
namespace conductor {

namespace cluster {
class ClusterSeal;
}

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
    CString strServer1;  // the server's address
    CString strServer2;  // the owner's account name and password digest: never archived as such, they
    CString strServer3;  // travel in strCredentials
    CString strServer4;  // the enterprise id
    std::string strCredentials;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& eType& eStage& eDiscipline& nProjId& strProjKey& strBlockKey& nRet& strData& strServer1& strServer4&
            strCredentials;
    }
};

// The account name and digest (server texts 2 and 3) into strCredentials, encrypted under the cluster
// key for this packet's project; back out again. Open fails for credentials sealed by another key or
// for another project.
bool SealCredentials(const cluster::ClusterSeal& seal, CTCPPacket& packet);
bool OpenCredentials(const cluster::ClusterSeal& seal, CTCPPacket& packet);

// A block result as a packet (type 3) and back; the error fields do not travel.
CTCPPacket PacketFromResult(const tagProcessRet& ret);
tagProcessRet ResultFromPacket(const CTCPPacket& packet);

}  // namespace conductor

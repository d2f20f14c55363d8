#include "cluster/TcpPacket.h"

namespace conductor {

CTCPPacket PacketFromResult(const tagProcessRet& ret)
{
    CTCPPacket packet;
    packet.eType = PACKET_BLOCK_RESULT;
    packet.eStage = ret.eStage;
    packet.nProjId = ret.nProjId;
    packet.strProjKey = ret.strProjKey;
    packet.strBlockKey = ret.strBlockKey;
    packet.nRet = ret.nRet;
    packet.strData = ret.strResult;
    return packet;
}

tagProcessRet ResultFromPacket(const CTCPPacket& packet)
{
    tagProcessRet ret;
    ret.nRet = packet.nRet;
    ret.eStage = packet.eStage;
    ret.nProjId = packet.nProjId;
    ret.strProjKey = packet.strProjKey;
    ret.strBlockKey = packet.strBlockKey;
    ret.strResult = packet.strData;
    return ret;
}

}  // namespace conductor

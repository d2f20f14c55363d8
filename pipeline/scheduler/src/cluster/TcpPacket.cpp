#include "cluster/TcpPacket.h"

#include "cluster/ClusterSeal.h"
#include "os/TextCodec.h"

namespace conductor {

namespace {

// The credentials belong to one project: sealed for it, they open for no other.
std::string CredentialContext(const CTCPPacket& packet)
{
    return "credentials\t" + std::to_string(packet.nProjId) + "\t" + os::text::ToUtf8(packet.strProjKey.GetString());
}

}  // namespace

bool SealCredentials(const cluster::ClusterSeal& seal, CTCPPacket& packet)
{
    const std::string plain =
        os::text::ToUtf8(packet.strServer2.GetString()) + '\0' + os::text::ToUtf8(packet.strServer3.GetString());
    return seal.SealSecret(plain, CredentialContext(packet), packet.strCredentials);
}

bool OpenCredentials(const cluster::ClusterSeal& seal, CTCPPacket& packet)
{
    std::string plain;
    if (!seal.OpenSecret(packet.strCredentials, CredentialContext(packet), plain)) return false;
    const std::size_t cut = plain.find('\0');
    if (cut == std::string::npos || plain.find('\0', cut + 1) != std::string::npos) return false;
    packet.strServer2 = os::text::FromUtf8(plain.substr(0, cut));
    packet.strServer3 = os::text::FromUtf8(plain.substr(cut + 1));
    return true;
}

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

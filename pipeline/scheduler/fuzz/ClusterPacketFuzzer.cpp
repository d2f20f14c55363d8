// Feeds arbitrary bytes to the cluster's readers: the seal's openers (datagram, packet envelope
// whole and as a connection reads it, head then body, credentials), the packet reader with the acceptance checks and the checks of the names a packet
// carries, and the datagram splitter with the address cut. The bytes are also sealed with the key
// and opened again, so the readers behind a valid tag (a peer holding the key) see arbitrary input
// too. Every input must end as a refusal or a packet; a crash, a leak or a hang is a finding.

#include <cstddef>
#include <cstdint>
#include <string>

#include "cluster/ClusterSeal.h"
#include "cluster/ClusterText.h"
#include "cluster/ResourceNodeMng.h"
#include "cluster/TcpPacket.h"
#include "cluster/TcpSessionMng.h"

namespace {

using namespace conductor;

cluster::ClusterSeal& Seal()
{
    static cluster::ClusterSeal* const seal = [] {
        auto* made = new cluster::ClusterSeal;
        made->UseKey("the fuzzer's cluster key");
        return made;
    }();
    return *seal;
}

void ReadDatagram(const std::string& datagram)
{
    for (const std::string& field : cluster::SplitDatagram(datagram)) {
        std::string address;
        int port = 0;
        cluster::CutAddress(field, address, port);
        cluster::LeadingNumber(field);
    }
}

void ReadPacket(const std::string& text)
{
    // No settings file: the defaults, remote mode off; the table serves one owner and lists one node.
    static CResourceNodeMng nodes(L"/nonexistent/SchedulerCfg.ini");
    static CTCPSessionMng sessions(L"/nonexistent/SchedulerCfg.ini", nodes);
    static const bool once = [] {
        nodes.SetOwner("127.0.0.9", 1, 2);
        nodes.AddNode("127.0.0.5", 1, 2);
        return true;
    }();
    (void)once;
    CTCPPacket packet;
    if (!CTCPSessionMng::Deserialize(text, packet)) return;
    OpenCredentials(Seal(), packet);
    sessions.MayHandle(packet, "127.0.0.9");
    sessions.MayHandle(packet, "127.0.0.5");
    cluster::IsProjectKey(packet.strProjKey);
    cluster::IsPlainFileName(packet.strBlockKey);
    tagProcessRet ret = ResultFromPacket(packet);
    (void)ret;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    cluster::ClusterSeal& seal = Seal();

    // As they come off the wire: almost everything is refused by its tag.
    std::string opened;
    ReadDatagram(bytes);
    if (seal.OpenDatagram(bytes, opened) == cluster::SealFault::None) ReadDatagram(opened);
    if (seal.OpenPacket(bytes, opened) == cluster::SealFault::None) ReadPacket(opened);
    // As a connection reads them: the head first, then the whole packet behind an opened head.
    std::uint64_t length = 0;
    seal.OpenPacketHead(bytes, length);
    if (seal.OpenPacketBody(bytes, opened) == cluster::SealFault::None) ReadPacket(opened);
    CTCPPacket credentials;
    credentials.strCredentials = bytes;
    OpenCredentials(seal, credentials);
    ReadPacket(bytes);

    // As a peer with the key would send them: sealed, opened, read.
    if (seal.OpenDatagram(seal.SealDatagram(bytes), opened) == cluster::SealFault::None) ReadDatagram(opened);
    if (seal.OpenPacket(seal.SealPacket(bytes), opened) == cluster::SealFault::None) ReadPacket(opened);
    return 0;
}

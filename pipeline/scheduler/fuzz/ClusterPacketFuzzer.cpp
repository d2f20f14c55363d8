// Feeds arbitrary bytes to the cluster's readers: the packet reader with the acceptance checks and
// the checks of the names a packet carries, and the datagram splitter with the address cut. Every
// input must end as a refusal or a packet; a crash, a leak or a hang is a finding.

#include <cstddef>
#include <cstdint>
#include <string>

#include "cluster/ClusterText.h"
#include "cluster/ResourceNodeMng.h"
#include "cluster/TcpPacket.h"
#include "cluster/TcpSessionMng.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace conductor;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    for (const std::string& field : cluster::SplitDatagram(bytes)) {
        std::string address;
        int port = 0;
        cluster::CutAddress(field, address, port);
        cluster::LeadingNumber(field);
    }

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
    if (CTCPSessionMng::Deserialize(bytes, packet)) {
        sessions.MayHandle(packet, "127.0.0.9");
        sessions.MayHandle(packet, "127.0.0.5");
        cluster::IsProjectKey(packet.strProjKey);
        cluster::IsPlainFileName(packet.strBlockKey);
        tagProcessRet ret = ResultFromPacket(packet);
        (void)ret;
    }
    return 0;
}

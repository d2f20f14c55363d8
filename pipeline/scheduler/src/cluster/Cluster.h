#pragma once

// The cluster's process-wide objects: the node table and the two session managers, made together
// on first use under a lock, dropped together by the scheduler front at its end.
namespace conductor {

class CResourceNodeMng;
class CTCPSessionMng;
class CUDPSessionMng;

CResourceNodeMng& GetResourceNodeMng();
CTCPSessionMng& GetTcpSessionMng();
CUDPSessionMng& GetUdpSessionMng();
void ReleaseCluster();

}  // namespace conductor

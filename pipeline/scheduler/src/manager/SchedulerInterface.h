#pragma once

#include <string>

#include "Crunch/ProcessModule.h"
#include "os/CString.h"

// What the cluster's sessions call on the scheduler manager.
namespace conductor {

// A packet of the cluster's TCP sessions (the cluster defines it).
class CTCPPacket;

class IKVXSchedulerInterface {
public:
    virtual ~IKVXSchedulerInterface() = default;
    // True while a project is queued or processing.
    virtual bool IsBusy() = 0;
    virtual bool AcceptBlockTask(const CTCPPacket& packet, const std::string& sender) = 0;
    virtual bool AcceptProject(const CTCPPacket& packet, const std::string& sender) = 0;
    virtual bool DropPeerProjects(const std::string& peer) = 0;
    // A result of an own project's item, from a local worker ("本地") or from a peer (its address).
    virtual void SetProcessRet(const tagProcessRet& ret, const CString& source) = 0;
};

}  // namespace conductor

#include "cluster/ResourceNodeMng.h"

#include <algorithm>

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include "config/SchedulerCfg.h"

namespace conductor {

std::vector<std::string> HostIpv4Addresses()
{
    std::vector<std::string> list;
    char name[128] = {};
    if (gethostname(name, sizeof name - 1) != 0) return list;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0) return list;
    for (addrinfo* a = found; a; a = a->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) &&
            std::find(list.begin(), list.end(), text) == list.end())
            list.push_back(text);
    }
    freeaddrinfo(found);
    return list;
}

CResourceNodeMng::CResourceNodeMng(const CString& iniPath)
    : m_configuredLocal(ReadLocalAddr(iniPath)), m_tcpPort(ReadTcpPort(iniPath)), m_udpPort(ReadUdpPort(iniPath)),
      m_maxCapacity(ReadAskMaxNum(iniPath))
{}

std::vector<std::string>& CResourceNodeMng::LocalAddresses()
{
    if (!m_localFilled) {
        m_localFilled = true;
        if (!m_configuredLocal.empty()) m_localAddresses = {m_configuredLocal};
        else m_localAddresses = HostIpv4Addresses();
    }
    return m_localAddresses;
}

std::string CResourceNodeMng::GetLocalAddress()
{
    std::lock_guard<std::mutex> hold(m_lock);
    const auto& list = LocalAddresses();
    return list.empty() ? std::string() : list.front();
}

bool CResourceNodeMng::IsLocalAddress(const std::string& address)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const auto& list = LocalAddresses();
    return !list.empty() && list.front() == address;
}

void CResourceNodeMng::SetOwner(const std::string& address, int tcpPort, int udpPort)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_owned = true;
    m_owner.address = address;
    m_owner.tcpPort = tcpPort;
    m_owner.udpPort = udpPort;
    m_ownerHeard = std::chrono::steady_clock::now();
}

bool CResourceNodeMng::IsOwnedWithin(std::chrono::steady_clock::duration lease)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_owned && std::chrono::steady_clock::now() - m_ownerHeard > lease) m_owned = false;
    return m_owned;
}

void CResourceNodeMng::TouchOwner(const std::string& address)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_owned && m_owner.address == address) m_ownerHeard = std::chrono::steady_clock::now();
}

void CResourceNodeMng::DetachOwner(const std::string& address)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_owner.address == address) m_owned = false;
}

bool CResourceNodeMng::IsOwned()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_owned;
}

bool CResourceNodeMng::IsOwner(const std::string& address)
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_owned && m_owner.address == address;
}

tagResourceNode CResourceNodeMng::Owner()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_owner;
}

bool CResourceNodeMng::AddNode(const std::string& address, int tcpPort, int capacity)
{
    std::lock_guard<std::mutex> hold(m_lock);
    long long sum = 0;
    for (const auto& node : m_nodes) {
        if (node->address == address) return false;
        sum += node->capacity;
    }
    // The test comes before the new node counts: the total may pass the maximum by its capacity.
    if (sum >= m_maxCapacity) return false;
    auto node = std::make_unique<tagResourceNode>();
    node->address = address;
    node->tcpPort = tcpPort;
    node->capacity = capacity;
    m_nodes.push_back(std::move(node));
    return true;
}

void CResourceNodeMng::RemoveNode(const std::string& address)
{
    DetachOwner(address);
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = std::find_if(m_nodes.begin(), m_nodes.end(), [&](const auto& n) { return n->address == address; });
    if (it != m_nodes.end()) m_nodes.erase(it);
}

bool CResourceNodeMng::HasNode(const std::string& address)
{
    std::lock_guard<std::mutex> hold(m_lock);
    return std::any_of(m_nodes.begin(), m_nodes.end(), [&](const auto& n) { return n->address == address; });
}

void CResourceNodeMng::TakeSlot(const std::string& address)
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (auto& node : m_nodes)
        if (node->address == address) {
            ++node->inUse;
            return;
        }
}

void CResourceNodeMng::ReleaseSlot(const std::string& address)
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (auto& node : m_nodes)
        if (node->address == address) --node->inUse;
}

void CResourceNodeMng::AddProject(const std::string& address, int projId)
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (auto& node : m_nodes)
        if (node->address == address) {
            node->projects.push_back(projId);
            return;
        }
}

bool CResourceNodeMng::HasFreeSlot()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return std::any_of(m_nodes.begin(), m_nodes.end(), [](const auto& n) { return n->inUse < n->capacity; });
}

bool CResourceNodeMng::FindNodeWithProject(int projId, tagResourceNode& found)
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (const auto& node : m_nodes)
        if (node->inUse < node->capacity &&
            std::find(node->projects.begin(), node->projects.end(), projId) != node->projects.end()) {
            found = *node;
            return true;
        }
    return false;
}

bool CResourceNodeMng::FindNodeWithoutProject(int projId, tagResourceNode& found)
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (const auto& node : m_nodes)
        if (node->inUse < node->capacity &&
            std::find(node->projects.begin(), node->projects.end(), projId) == node->projects.end()) {
            found = *node;
            return true;
        }
    return false;
}

void CResourceNodeMng::CollectNodes(std::vector<tagResourceNode>& nodes)
{
    std::lock_guard<std::mutex> hold(m_lock);
    nodes.clear();
    for (const auto& node : m_nodes) nodes.push_back(*node);
    if (!m_owner.address.empty()) nodes.push_back(m_owner);
}

void CResourceNodeMng::ClearNodes()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_nodes.clear();
}

}  // namespace conductor

#pragma once

// The sockets of processes, as /proc shows them: which a process holds, and the kernel's table of the
// IPv4 sockets of this network (/proc/net/tcp, /proc/net/udp) with their ports and inodes.
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestKit/FileBytes.h"

// The inodes of the sockets the process holds ("self": this one), from /proc/<pid>/fd.
inline std::set<std::string> SocketInodes(const std::string& pid)
{
    std::set<std::string> inodes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + pid + "/fd", error)) {
        std::error_code linkError;
        const std::string target = std::filesystem::read_symlink(entry.path(), linkError).string();
        if (target.rfind("socket:[", 0) == 0) inodes.insert(target.substr(8, target.size() - 9));
    }
    return inodes;
}

struct SocketRow {
    unsigned localPort = 0;
    std::string state;  // "0A": listening (TCP)
    std::string inode;
};

// The rows of "/proc/net/tcp" or "/proc/net/udp".
inline std::vector<SocketRow> SocketRows(const char* table)
{
    std::vector<SocketRow> result;
    std::istringstream rows(TestKit::FileBytes(table));
    std::string row;
    std::getline(rows, row);  // the heading
    while (std::getline(rows, row)) {
        std::istringstream fields(row);
        std::string slot, local, remote, queues, timer, retransmits, uid, timeout;
        SocketRow r;
        fields >> slot >> local >> remote >> r.state >> queues >> timer >> retransmits >> uid >> timeout >> r.inode;
        const std::size_t colon = local.find(':');
        if (colon == std::string::npos) continue;
        r.localPort = static_cast<unsigned>(std::stoul(local.substr(colon + 1), nullptr, 16));
        result.push_back(std::move(r));
    }
    return result;
}

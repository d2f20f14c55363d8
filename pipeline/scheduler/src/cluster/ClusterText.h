#pragma once

#include <string>
#include <vector>

#include "os/CString.h"

// The discovery datagrams: 8-bit text, fields separated by TAB, one NUL that counts in the length.
namespace conductor::cluster {

inline constexpr const char* kFindTag = "FIND";
inline constexpr const char* kAckFindTag = "ACK_FIND";

// The text up to its first NUL, cut at every TAB; a trailing TAB gives no empty last field, two TABs
// in a row give an empty field.
std::vector<std::string> SplitDatagram(const std::string& bytes);

// "addr:port" cut at its first ":"; the port is its leading digits (0 when there are none). A field
// without ":" gives an empty address and port -1.
void CutAddress(const std::string& field, std::string& address, int& port);

// The leading decimal digits of the text, 0 when there are none.
int LeadingNumber(const std::string& text);

// FIND, version, answer address, session address, with the NUL.
std::string MakeFind(const std::string& version, const std::string& address, int udpPort, int tcpPort);
// ACK_FIND, session address, capacity, with the NUL.
std::string MakeAckFind(const std::string& address, int tcpPort, int capacity);

// 8-bit text of the local code page (an address) as wide text, for the log lines.
CString FromLocalText(const std::string& text);

// Names from packets become folder and file names: a project key is 32 hexadecimal digits (the
// project file's MD5), a block key one plain file name.
bool IsProjectKey(const CString& key);
bool IsPlainFileName(const CString& name);

// What a node offers: its processors, at least 2.
int OfferedCapacity(unsigned processors);

}  // namespace conductor::cluster

// Feeds arbitrary bytes to every datagram reader: the type, the fields and lists, endpoints, peer
// addresses, block lists and the READ_FILE_RES header. Any input must read as something or be
// refused; a crash or an out-of-bounds read is a finding.

#include <cstddef>
#include <cstdint>
#include <string>

#include "PeerWire/PeerMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    std::string_view datagram(bytes, size);
    std::size_t at = 0;
    int type = peerwire::GetPacketType(bytes, size, at);
    std::string_view body = peerwire::BodyOf(datagram, at);
    auto fields = peerwire::SplitFields(body);
    for (const auto& f : fields) {
        peerwire::Endpoint e;
        peerwire::ParseEndpoint(f, e);
        peerwire::ParsePeerAddress(f);
        for (const auto& item : peerwire::SplitList(f)) peerwire::ParsePeerAddress(item);
        peerwire::ReadNumber(f);
        peerwire::IsFileKey(f);
    }
    peerwire::ParseBlockList(body);
    if (fields.size() >= 2) peerwire::ParseBlockList(body.substr(fields[0].size() + 1));
    peerwire::GetResultCode(body);
    const std::string key = fields.size() > 1 ? fields[1] : std::string();
    auto reply =
        peerwire::ParseReadFileReply(bytes, size, key, fields.size() > 2 ? peerwire::ReadNumber(fields[2]) : 0);
    if (reply.status == peerwire::ReadReplyStatus::Data && reply.size > 0) {
        volatile char last = reply.data[reply.size - 1];
        (void)last;
    }
    (void)type;
    peerwire::FromAnsiText(datagram);
    return 0;
}

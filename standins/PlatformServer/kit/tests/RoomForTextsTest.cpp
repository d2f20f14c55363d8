#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "PlatformServer/SoapCall.h"
#include "stdsoap2.h"

using namespace platform_server;

// With room for a long envelope's texts, the engine gathers a text as long as the room where the room lies (no
// doubling, each step a copy of what it had gathered), keeps what it had gathered before the room was given, and
// still grows its buffer for a text longer than the room; room smaller than the buffer has changes nothing.
TEST(RoomForTexts, ALongTextIsGatheredInPlaceAndALongerOneStillGrows)
{
    struct soap* soap = soap_new1(SOAP_C_UTFSTRING);
    ASSERT_EQ(soap_append_lab(soap, "ab", 2), SOAP_OK);
    constexpr std::size_t kLong = 3u << 20;
    RoomForTexts(soap, kLong);
    const char* room = soap->labbuf;
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(std::string(soap->labbuf, soap->labidx), "ab");

    const std::string piece(64 * 1024, 'x');
    while (soap->labidx + piece.size() < kLong) ASSERT_EQ(soap_append_lab(soap, piece.data(), piece.size()), SOAP_OK);
    EXPECT_EQ(soap->labbuf, room);
    const std::size_t gathered = soap->labidx;

    RoomForTexts(soap, 16);
    EXPECT_EQ(soap->labbuf, room);
    EXPECT_EQ(soap->labidx, gathered);

    ASSERT_EQ(soap_append_lab(soap, piece.data(), piece.size()), SOAP_OK);
    EXPECT_GT(soap->lablen, kLong + 1);
    EXPECT_EQ(soap->labidx, gathered + piece.size());
    EXPECT_EQ(std::string(soap->labbuf, 2), "ab");
    EXPECT_EQ(soap->labbuf[soap->labidx - 1], 'x');

    soap_destroy(soap);
    soap_end(soap);
    soap_free(soap);
}

// The copy the engine makes of a long text it has gathered: in a context serving a long envelope the buffer's pages
// go back once the text is copied (the std::string made from the copy is then the second copy, not the third); in a
// context that is not served so, such as the bench's plain gSOAP server or a client, they stay.
TEST(RoomForTexts, ALongServedTextsBufferGoesBackOnceCopied)
{
    constexpr std::size_t kLong = 3u << 20;
    const std::string text(kLong - 1, 'x');
    const long page = ::sysconf(_SC_PAGESIZE);
    const struct {
        const char* name;
        bool served;
    } cases[] = {{"served", true}, {"not served", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct soap* soap = soap_new1(SOAP_C_UTFSTRING);
        SoapCall call;
        call.releaseRead = true;
        if (c.served) PrepareServingContext(soap);
        soap->user = &call;
        RoomForTexts(soap, kLong);
        ASSERT_EQ(soap_append_lab(soap, text.c_str(), text.size() + 1), SOAP_OK);

        const char* copy = soap_strdup(soap, soap->labbuf);
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(std::string(copy) == text);
        // The whole pages of the buffer's text: resident or not.
        const auto from = (reinterpret_cast<std::uintptr_t>(soap->labbuf) + page - 1) & ~(page - 1);
        const auto to = (reinterpret_cast<std::uintptr_t>(soap->labbuf) + text.size()) & ~(page - 1);
        std::vector<unsigned char> resident((to - from) / page);
        ASSERT_EQ(::mincore(reinterpret_cast<void*>(from), to - from, resident.data()), 0);
        const auto kept = std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; });
        if (c.served) EXPECT_EQ(kept, 0);
        else EXPECT_EQ(kept, static_cast<long>(resident.size()));

        soap->user = nullptr;
        soap_destroy(soap);
        soap_end(soap);
        soap_free(soap);
    }
}

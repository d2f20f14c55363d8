#include <gtest/gtest.h>

#include <string>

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

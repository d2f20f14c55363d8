/*
 * Defines the server and relay pointers that a suite's tests share.
 */
#include "ProjectFixture.h"

ServerTestKit::ServerProcess* ProjectFixture::s_server = nullptr;
TestKit::LoopbackHttpServer* ProjectFixture::s_relay = nullptr;

#include "ProjectFixture.h"

ServerTestKit::ServerProcess* ProjectFixture::s_server = nullptr;
RecordingRelay* ProjectFixture::s_relay = nullptr;

#pragma once

struct soap;

namespace soap_env {

// The launcher side's client contexts (Nexus's runners, the updater, the live upgrader): UTF-8
// string mode both ways, calls to an address without a host refused, https servers checked (TlsRule.h), and every call bounded by
// connect, send and receive time-outs (10, 30 and 60 s), so a dead server never hangs the launcher.
void PrepareUtf8Client(struct soap* soap);

constexpr int kClientConnectTimeout = 10;
constexpr int kClientSendTimeout = 30;
constexpr int kClientRecvTimeout = 60;

}  // namespace soap_env

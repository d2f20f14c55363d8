#include "SoapEnv/CallFaults.h"

#include <stdsoap2.h>

namespace soap_env {

namespace {

// The results of a fault the server sent, by its code.
bool IsReceivedFault(int error)
{
    return error == SOAP_CLI_FAULT || error == SOAP_SVR_FAULT || error == SOAP_MUSTUNDERSTAND ||
           error == SOAP_VERSIONMISMATCH || error == SOAP_FAULT;
}

}  // namespace

int ReceiveFault(struct soap* soap)
{
    // Another element directly inside the body; an empty body stays the engine's (an answer without
    // a response element, which it takes as one without values).
    const bool unexpectedElement = soap->error == SOAP_TAG_MISMATCH && soap->level == 2;
    const int result = soap_recv_fault(soap, 0);
    if (!unexpectedElement || result == SOAP_OK || IsReceivedFault(result)) return result;
    // No fault could be read either: the mismatch, with the engine's code and text for it.
    *soap_faultcode(soap) = nullptr;
    *soap_faultstring(soap) = nullptr;
    soap->error = SOAP_TAG_MISMATCH;
    soap_set_fault(soap);
    return soap->error;
}

void FileFailedConnectionAsClientFault(struct soap* soap)
{
    if (soap->error != SOAP_TCP_ERROR) return;
    if (soap->version == 0) soap->version = 1;  // no envelope yet: the code of SOAP 1.1
    const char* const* text = soap_faultstring(soap);
    soap_set_sender_error(soap, soap_strdup(soap, text && *text ? *text : ""), nullptr, SOAP_TCP_ERROR);
}

}  // namespace soap_env

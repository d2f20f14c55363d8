#include "SoapEnv/ByteTexts.h"

#include <stdsoap2.h>

namespace {

// Runs once the envelope's head is read: the XML declaration (which resets the mode to UTF-8)
// lies behind, the body's texts lie ahead.
int TakeBodyBytes(struct soap* soap)
{
    soap->mode |= SOAP_ENC_LATIN;
    return SOAP_OK;
}

}  // namespace

void ReadTextsByteForByte(struct soap* soap) { soap->fheader = TakeBodyBytes; }

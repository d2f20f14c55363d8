#pragma once

#include <stdsoap2.h>

// Single values read and written as the old run time did, which the servers of the installation,
// rebar, rights, organisation, plan and audit services were written against. Debian's engine differs at the
// edges: it refuses a number followed by other text in a double or a long ("12abc" was 12, "1,5"
// was 1) and an empty integer or boolean (0 and false), takes a date without its time, reads "INF" as infinity (the largest finite
// double), writes the largest finite double as a number ("INF") and an empty string as <x/> (a start
// and an end tag). A binding takes these in place of the engine's readers and writers with
// kvx_soap_service(... OLD_VALUE_RULES); each has the engine's signature.
namespace soapenv {

// The value texts, without the element around them (the text already stripped of the white space
// and control bytes around it). Each answers SOAP_OK or SOAP_TYPE and leaves `value` alone on a
// refusal.
int WireTextToInt(const char* text, int& value);
int WireTextToDouble(const char* text, double& value);
int WireTextToFloat(const char* text, float& value);
int WireTextToBool(const char* text, bool& value);
int WireTextToLong(const char* text, LONG64& value);
// A date and time: the engine's reader, once the text holds the six numbers the old one asked for.
int WireTextToDateTime(struct soap* soap, const char* text, time_t& value);

// The elements, in place of soap_inint, soap_indouble, soap_outdouble and the binding's soap_s2bool.
int* WireInInt(struct soap* soap, const char* tag, int* p, const char* type, int typeNumber);
double* WireInDouble(struct soap* soap, const char* tag, double* p, const char* type, int typeNumber);
int WireOutDouble(struct soap* soap, const char* tag, int id, const double* p, const char* type, int typeNumber);
// The same for xsd:float, with the float limits ("%.9G").
float* WireInFloat(struct soap* soap, const char* tag, float* p, const char* type, int typeNumber);
int WireOutFloat(struct soap* soap, const char* tag, int id, const float* p, const char* type, int typeNumber);
int WireS2Bool(struct soap* soap, const char* text, bool* p);
// In place of soap_inLONG64, and of the empty element the engine writes for an empty string.
time_t* WireInDateTime(struct soap* soap, const char* tag, time_t* p, const char* type, int typeNumber);
LONG64* WireInLong(struct soap* soap, const char* tag, LONG64* p, const char* type, int typeNumber);
int WireOutEmptyString(struct soap* soap, const char* tag, int id, const char* type);
// In place of soap_string_out for element text: the engine's escapes, and a line feed as "&#xA;".
int WireStringOut(struct soap* soap, const char* text, int flag);

}  // namespace soapenv

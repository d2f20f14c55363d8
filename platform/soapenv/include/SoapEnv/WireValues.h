#pragma once

#include <stdsoap2.h>

// Single values read and written as the old run time did, which the servers of the cost estimate,
// extraction, installation, rebar, rights, organisation, plan and audit services were written
// against. Debian's engine
// differs at the edges: it refuses a number followed by other text in a double, float or long
// ("12abc" was 12, "1,5" was 1), refuses an empty integer or boolean (0 and false), takes a date
// without its time, reads "INF" as infinity (the largest finite value), writes the largest finite
// value as a number ("INF"), an empty string as <x/> (a start and an end tag) and a line feed in a
// text as it stands ("&#xA;"). A binding takes these in place of the engine's readers and writers
// with kvx_soap_service(... OLD_VALUE_RULES), or the time reader alone with OLD_TIME_RULES
// (cmake/GsoapValueRules.cmake); each has the signature of the engine's function it replaces.
namespace soapenv {

// The value texts, without the element around them (the text already stripped of the white space
// and control bytes around it). Each answers SOAP_OK or SOAP_TYPE and leaves `value` alone on a
// refusal.
int WireTextToInt(const char* text, int& value);
int WireTextToLong(const char* text, LONG64& value);
int WireTextToDouble(const char* text, double& value);
int WireTextToFloat(const char* text, float& value);
int WireTextToBool(const char* text, bool& value);
// The same with "true" and "false" in any letter case ("TRUE"), as the cost estimate service's run time read them.
int WireTextToBoolAnyCase(const char* text, bool& value);
// A date and time as the old reader took it: the layout by the characters present, six numbers, a
// fraction of seconds skipped; no zone is the machine's local time, a "+hh:mm" or "+hhmm" offset is
// subtracted, and anything else ("Z", "GMT") leaves the fields in UTC, where the engine refused it.
int WireTextToDateTime(struct soap* soap, const char* text, time_t& value);

// The elements, in place of soap_inint, soap_inLONG64, soap_indouble, soap_infloat, soap_indateTime,
// soap_outdouble, soap_outfloat and the binding's soap_s2bool.
int* WireInInt(struct soap* soap, const char* tag, int* p, const char* type, int typeNumber);
LONG64* WireInLong(struct soap* soap, const char* tag, LONG64* p, const char* type, int typeNumber);
double* WireInDouble(struct soap* soap, const char* tag, double* p, const char* type, int typeNumber);
float* WireInFloat(struct soap* soap, const char* tag, float* p, const char* type, int typeNumber);
time_t* WireInDateTime(struct soap* soap, const char* tag, time_t* p, const char* type, int typeNumber);
int WireOutDouble(struct soap* soap, const char* tag, int id, const double* p, const char* type, int typeNumber);
int WireOutFloat(struct soap* soap, const char* tag, int id, const float* p, const char* type, int typeNumber);
int WireS2Bool(struct soap* soap, const char* text, bool* p);

// A double in the fewest significant digits that read back to the same double, in the engine's form of
// "%.17G" otherwise ("NaN", "INF", "-INF"; a plain decimal from 1E-5 below 1E+17, else one digit, a point
// and the rest before "E", the exponent's sign and at least two digits): 123.4567 is "123.4567" where the
// engine writes "123.45670000000001". Writes at `out` (room for kShortestDoubleRoom characters) and gives
// the end of what it wrote. In place of soap_outdouble for a binding generated with SHORTEST_DOUBLES.
constexpr int kShortestDoubleRoom = 32;
char* WriteShortestDouble(char* out, double value);
int WireOutShortestDouble(struct soap* soap, const char* tag, int id, const double* p, const char* type,
                          int typeNumber);
int WireS2BoolAnyCase(struct soap* soap, const char* text, bool* p);

// The texts: in place of the empty element the engine writes for an empty string, and of
// soap_string_out for element text (the engine's escapes, and a line feed as "&#xA;").
int WireOutEmptyString(struct soap* soap, const char* tag, int id, const char* type);
int WireStringOut(struct soap* soap, const char* text, int flag);

}  // namespace soapenv

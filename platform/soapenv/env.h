// The SOAP envelope of every service: header and fault records.
// soapcpp2 -penv turns this into the one set of envelope and fault serialisers of the process.
//
// The header's first three entries carry the account of an extraction-service call (and of the
// extract-import service); "platform" carries the launcher's bitness text on its package query of
// the client-update service. Unqualified texts, written in this order, each only when set. Other
// calls leave soap->header null, so their messages carry no header at all.

struct SOAP_ENV__Header {
    char* username;
    char* password;
    char* enterpriseid;
    char* platform;
};

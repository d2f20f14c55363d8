// The SOAP envelope of every service: header (no entries of our own) and fault records.
// soapcpp2 -penv turns this into the one set of envelope and fault serialisers of the process.

#include "TemplateKeys.h"

namespace itemtemplates::keys {

namespace {
const unsigned char kHeadKey[17] = "KvxTplHead#2026!";
const unsigned char kLegacyKey[9] = "kvxQDDE7";
const unsigned char kMarker[17] = "KVX-ITEMTPL-ENC1";
const unsigned char kCheck[9] = "KVXCHECK";
}  // namespace

const unsigned char* HeadKey() { return kHeadKey; }
const unsigned char* LegacyKey() { return kLegacyKey; }
const unsigned char* MarkerText() { return kMarker; }
const unsigned char* CheckText() { return kCheck; }

}  // namespace itemtemplates::keys

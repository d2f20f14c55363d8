#pragma once

// The library's fixed texts. They stay in TemplateKeys.cpp and are never written to a log.
namespace itemtemplates::keys {
const unsigned char* HeadKey();     // 16 bytes, AES-128 key of the marker and time blocks
const unsigned char* LegacyKey();   // 8 bytes, DES key of the older format
const unsigned char* MarkerText();  // 16 bytes, proves a file is in this format
const unsigned char* CheckText();   // 8 bytes, proves a key is right
}  // namespace itemtemplates::keys

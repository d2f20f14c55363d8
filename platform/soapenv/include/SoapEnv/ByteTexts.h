#pragma once

struct soap;

// Texts of the platform's messages are UTF-8 in some fields and GBK in others, under an XML
// declaration that says UTF-8. The engine's UTF-8 reader pairs GBK bytes into characters that
// swallow their neighbours (a GBK lead byte can take the '<' of the closing tag), so a context
// that reads such messages takes the body byte for byte instead: each byte above ASCII arrives as
// the Latin-1 character of its value (a character reference as the character it names), and the
// readers rebuild the bytes and decode them in the field's code page (os::text::FromWireUtf8,
// os::text::FromWireAnsi). Installed once on a fresh context; it holds for every later message.
void ReadTextsByteForByte(struct soap* soap);

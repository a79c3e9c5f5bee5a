#pragma once
// How the bytes of a GBK text (code page 936) make up its characters, the
// same on every system whatever its own code page: a byte from 0x81 to 0xFE
// starts a two-byte character; every other byte is a character of its own,
// 0x80 among them ("€"). Free of platform calls: the edit box's text model,
// the converter and the user interface all read GBK texts by this rule.
namespace encoding {

inline constexpr unsigned GbkCodePage = 936;

constexpr bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// A byte above 0x7F that is a whole character of its own: "€".
inline constexpr unsigned char GbkEuroByte = 0x80;

}  // namespace encoding

#pragma once
// Small stateless text routines shared by the console and the downloader: leading zeros and digit
// groups, bytes as hexadecimal text, dotted IPv4 text and 32-bit numbers. Safe from any thread.

#include <QString>

#include <cstdint>
#include <optional>

// s with "0" put in front until it is width characters long (never shortened), then separator
// put between groups of groupSize characters counted from the right (none for groupSize < 1).
QString PadZeroGroup(const QString& s, int width, int groupSize, QChar separator);

// Leading zeros only; an empty text stays empty.
QString PadZero(const QString& s, int width);

// Two upper-case hexadecimal digits per byte; empty for a null pointer or count < 1.
QString BytesToHex(const void* bytes, int count);

// The 32-bit number of dotted IPv4 text, first octet in the highest byte ("192.168.1.2" is
// 0xC0A80102). Exactly four parts, each decimal 0..255, blanks around parts allowed. Anything
// else (a part above 255, a part that is no number, a missing or extra part, an empty text) is
// rejected, so that a typo never turns into another host's address.
std::optional<std::uint32_t> IpStrToInt(const QString& text);

// "a.b.c.d" from the four bytes of value, highest first, without leading zeros.
QString IntToIpStr(std::uint32_t value);

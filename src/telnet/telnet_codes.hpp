#pragma once
#include <cstdint>

// The bytes of the telnet protocol (RFC 854, 855) and the options the
// program knows: BINARY (RFC 856), ECHO (857), SGA (858), TIMING-MARK
// (860), TTYPE (1091), NAWS (1073), LINEMODE (1184) and CHARSET (2066).
namespace telnet {

inline constexpr std::uint8_t se = 0xF0;  // end of subnegotiation
inline constexpr std::uint8_t nop = 0xF1;
inline constexpr std::uint8_t dm = 0xF2;   // data mark, the end of a Synch
inline constexpr std::uint8_t brk = 0xF3;  // break
inline constexpr std::uint8_t ip = 0xF4;   // interrupt process
inline constexpr std::uint8_t ao = 0xF5;   // abort output
inline constexpr std::uint8_t ayt = 0xF6;  // are you there
inline constexpr std::uint8_t ec = 0xF7;   // erase character
inline constexpr std::uint8_t el = 0xF8;   // erase line
inline constexpr std::uint8_t ga = 0xF9;   // go ahead
inline constexpr std::uint8_t sb = 0xFA;   // start of subnegotiation
inline constexpr std::uint8_t will = 0xFB;
inline constexpr std::uint8_t wont = 0xFC;
inline constexpr std::uint8_t do_ = 0xFD;
inline constexpr std::uint8_t dont = 0xFE;
inline constexpr std::uint8_t iac = 0xFF;

inline constexpr std::uint8_t binary = 0;
inline constexpr std::uint8_t echo = 1;
inline constexpr std::uint8_t sga = 3;  // suppress go-ahead
inline constexpr std::uint8_t timing_mark = 6;
inline constexpr std::uint8_t ttype = 24;  // terminal type
inline constexpr std::uint8_t naws = 31;   // negotiate about window size
inline constexpr std::uint8_t linemode = 34;
inline constexpr std::uint8_t charset = 42;

inline constexpr std::uint8_t ttype_is = 0;
inline constexpr std::uint8_t ttype_send = 1;

inline constexpr std::uint8_t charset_request = 1;
inline constexpr std::uint8_t charset_accepted = 2;
inline constexpr std::uint8_t charset_rejected = 3;
inline constexpr std::uint8_t charset_ttable_is = 4;
inline constexpr std::uint8_t charset_ttable_rejected = 5;

}  // namespace telnet

#pragma once

// The character set the caller's terminal shows and sends: UTF-8, or the
// 8-bit code page 437 of a PC (a BBS terminal).
enum class Charset { utf8, cp437 };

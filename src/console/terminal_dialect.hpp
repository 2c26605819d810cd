#pragma once
#include "terminal/charset.hpp"

// How characters and colours reach the terminal. The default is UTF-8 with
// SGR 90-97 for the bright foregrounds; the CP437 dialect writes raw CP437
// bytes and bright foregrounds as bold with 30-37, the ANSI-BBS convention.
// The cursor's shape (DECSCUSR) goes only to a terminal known to take it:
// a VT102-class one (minicom among them) shows it as a stray letter.
// A run of one glyph goes as the glyph and the terminal's own repeat (REP)
// only to a UTF-8 terminal whose answer at the start said it takes it.
struct TerminalDialect {
  Charset charset = Charset::utf8;
  bool cp437() const { return charset == Charset::cp437; }
  bool cursor_shapes = true;
  bool repeats = false;
};

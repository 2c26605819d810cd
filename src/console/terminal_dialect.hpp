#pragma once

// How characters and colours reach the terminal. The default is UTF-8 with
// SGR 90-97 for the bright foregrounds; the CP437 dialect writes raw CP437
// bytes and bright foregrounds as bold with 30-37, the ANSI-BBS convention.
struct TerminalDialect {
  bool cp437 = false;
};

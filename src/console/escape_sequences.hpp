#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Every control sequence the program sends, in one place. All of them are
// ECMA-48 / VT100 sequences that xterm, VTE, tmux, screen, the Linux console,
// PuTTY, Windows Terminal and the BBS terminals understand:
//
//   CSI r;c H     CUP      cursor position (";c" left out for column 1, both for the home)
//   CSI n C       CUF      cursor forward
//   CSI n D       CUB      cursor backward
//   CR, CR LF              column 1; next row at column 1 (LF is never sent alone)
//   CSI ... m     SGR      0 reset, 1 bold (bright in the ANSI-BBS convention), 22 not bold,
//                          5 blink, 30-37 and 90-97 foreground, 40-47 background
//   CSI 2 J       ED       erase the whole screen
//   CSI J         ED       erase from the cursor to the end of the screen
//   CSI 2 K       EL       erase the whole line
//   CSI t;b r     DECSTBM  scroll region; "CSI r" resets it to the whole screen
//   CSI ? 25 h/l  DECTCEM  cursor shown / hidden
//   CSI n SP q    DECSCUSR cursor shape: 3 underline, 1 block, 0 the terminal's default
//   CSI ? 7 h/l   DECAWM   autowrap on / off (off while the program runs, so that
//                          writing column 80 never moves the cursor on its own)
//   ESC 7, ESC 8  DECSC, DECRC  save and restore the cursor around resetting the region
//   CSI 6 n       DSR      report the cursor position: the terminal answers CSI r;c R
//   BEL                    the beep
namespace esc {

inline std::string cursor_position(int row, int column) {
  return column == 1 ? "\x1b[" + std::to_string(row) + "H"
                     : "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}
inline constexpr const char* cursor_home = "\x1b[H";
inline std::string cursor_forward(int n) {
  return n == 1 ? std::string("\x1b[C") : "\x1b[" + std::to_string(n) + "C";
}
inline std::string cursor_backward(int n) {
  return n == 1 ? std::string("\x1b[D") : "\x1b[" + std::to_string(n) + "D";
}
// REP: the character just written, `n` times more (ECMA-48).
inline std::string repeat(int n) { return "\x1b[" + std::to_string(n) + "b"; }
inline std::string select_graphic_rendition(const std::string& params) {
  return "\x1b[" + params + "m";
}
inline constexpr const char* erase_display = "\x1b[2J";
inline constexpr const char* erase_below = "\x1b[J";
inline constexpr const char* erase_line = "\x1b[2K";
inline std::string scroll_region(int top, int bottom) {
  return "\x1b[" + std::to_string(top) + ";" + std::to_string(bottom) + "r";
}
inline constexpr const char* reset_scroll_region = "\x1b[r";
inline constexpr const char* show_cursor = "\x1b[?25h";
inline constexpr const char* hide_cursor = "\x1b[?25l";
inline constexpr const char* underline_cursor = "\x1b[3 q";
inline constexpr const char* block_cursor = "\x1b[1 q";
inline constexpr const char* default_cursor = "\x1b[0 q";
inline constexpr const char* autowrap_on = "\x1b[?7h";
inline constexpr const char* autowrap_off = "\x1b[?7l";
inline constexpr const char* save_cursor = "\0337";     // ESC 7
inline constexpr const char* restore_cursor = "\0338";  // ESC 8
inline constexpr const char* reset_attributes = "\x1b[0m";
inline constexpr const char* bell = "\a";
inline constexpr const char* report_cursor_position = "\x1b[6n";

// What the terminal gets back at exit: attributes, scroll region, autowrap and
// (where it took one) cursor shape reset, the cursor visible where the run
// left it. At most restore_modes_most bytes.
inline constexpr std::size_t restore_modes_most =
    std::string_view(save_cursor).size() + std::string_view(reset_scroll_region).size() +
    std::string_view(restore_cursor).size() + std::string_view(reset_attributes).size() +
    std::string_view(autowrap_on).size() + std::string_view(default_cursor).size() +
    std::string_view(show_cursor).size();
inline std::string restore_modes(bool cursor_shapes) {
  return std::string(save_cursor) + reset_scroll_region + restore_cursor + reset_attributes +
         autowrap_on + (cursor_shapes ? default_cursor : "") + show_cursor;
}

}  // namespace esc

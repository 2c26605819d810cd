#pragma once
#include <optional>
#include <string>

#include "terminal/charset.hpp"
#include "terminal/terminal_traits.hpp"
#include "terminal/window_size.hpp"

// What reaches the program from the caller's side, read once: the bytes
// the caller typed, the keys a telnet client's commands stand for, what the
// client or the system says about the terminal, and the notices that arrive
// beside the bytes. Negotiations, subnegotiations and every other command
// are taken out where they are read and never become an event.
struct InputEvent {
  enum class Kind {
    data,             // bytes typed (`bytes`), each line end made one CR
    interrupt,        // telnet IP: the caller's Ctrl+C
    break_key,        // telnet BRK, SIGINT or SIGQUIT: Ctrl+Break
    erase_character,  // telnet EC: Backspace
    erase_line,       // telnet EL: the answer erased, as Esc does
    timing_mark,      // telnet DO TIMING-MARK: answered once all before it is done
    window,           // the window as reported (`window`; a side of 0 is unknown)
    terminal_type,    // a name the telnet client gave for its terminal (`bytes`), in its list's
                      // order, and what it declares (`traits`), if it is an MTTS name
    charset,          // the character set the telnet client agreed to (`charset`)
    are_you_there,    // telnet AYT: the caller asks for a sign that the program is there
    redraw,           // the terminal was handed back after a stop: draw it again
    end_of_input,     // nothing more will come
  };
  Kind kind = Kind::data;
  std::string bytes;
  WindowSize window;
  Charset charset = Charset::utf8;
  std::optional<TerminalTraits> traits;

  static InputEvent of(Kind kind) { return {kind, {}, {}, {}, {}}; }
  static InputEvent data_of(std::string bytes) {
    return {Kind::data, std::move(bytes), {}, {}, {}};
  }
  static InputEvent window_of(WindowSize size) { return {Kind::window, {}, size, {}, {}}; }
  static InputEvent charset_of(Charset set) { return {Kind::charset, {}, {}, set, {}}; }
  static InputEvent terminal_type_of(std::string name) {
    auto traits = TerminalTraits::declared_by(name);
    return {Kind::terminal_type, std::move(name), {}, {}, traits};
  }
};

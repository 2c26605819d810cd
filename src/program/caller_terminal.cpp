#include "program/caller_terminal.hpp"

#include "keyboard/terminal_probe.hpp"

namespace {

using std::chrono::milliseconds;

// A telnet client answers the requests of the start within a round trip.
constexpr milliseconds telnet_answers{1000};
// How long an answer to a question may take: a local terminal answers at
// once, a caller's crosses the network.
constexpr milliseconds local_answer{300};
constexpr milliseconds remote_answer{1000};
constexpr TerminalDevice::WindowSize standard_window{80, 25};

}  // namespace

CallerTerminal find_caller_terminal(PosixTerminal& terminal, KeyboardInput& keyboard,
                                    Charset charset, bool bbs_caller) {
  terminal.await_telnet_answers(telnet_answers);
  auto line = terminal.line();
  auto known = terminal.window_size();
  bool window_known = known.columns != 0 || known.rows != 0;
  bool can_answer = line != PosixTerminal::Line::file;
  bool ask_charset = charset == Charset::automatic &&
                     (line == PosixTerminal::Line::terminal || line == PosixTerminal::Line::socket);
  bool local = line == PosixTerminal::Line::terminal && !terminal.telnet();
  auto answers = probe_terminal(keyboard, !window_known && can_answer, ask_charset && can_answer,
                                local ? local_answer : remote_answer);
  CallerTerminal caller;
  caller.window = window_known ? known : answers.window.value_or(standard_window);
  if (!window_known) terminal.assume_window(caller.window);
  if (charset == Charset::automatic) {
    caller.cp437 = answers.utf8 ? !*answers.utf8 : bbs_caller;
  } else {
    caller.cp437 = charset == Charset::cp437;
  }
  caller.type = terminal.terminal_type();
  return caller;
}

std::string describe(const CallerTerminal& caller) {
  std::string text = caller.cp437 ? "cp437" : "utf8";
  text += ", " + std::to_string(caller.window.columns) + "x" + std::to_string(caller.window.rows);
  if (!caller.type.empty()) text += ", " + caller.type;
  return text;
}

/*
 * Settles the character set a run starts with, lets the loop question the terminal, and words the
 * outcome for the log.
 */
#include "program/caller_terminal.hpp"

Charset fallback_charset(std::optional<Charset> given, bool bbs_caller) {
  if (given) return *given;
  return bbs_caller ? Charset::cp437 : Charset::utf8;
}

std::optional<RunEnding> find_caller_terminal(RunLoop& loop, Transport::Line line,
                                              std::optional<Charset> given, bool bbs_caller) {
  loop.assume_charset(fallback_charset(given, bbs_caller), given.has_value());
  bool can_answer = line != Transport::Line::file;
  // A pipe may be asked for its window but not for its character set, and a given set rules that
  // question out on every line.
  bool ask_charset = line == Transport::Line::terminal || line == Transport::Line::socket;
  return loop.start(can_answer, !given && ask_charset);
}

std::string describe(const RunLoop::Caller& caller) {
  std::string text = caller.charset == Charset::cp437 ? "cp437" : "utf8";
  text += ", " + std::to_string(caller.window.columns) + "x" + std::to_string(caller.window.rows);
  if (!caller.types.empty()) text += ", " + caller.types.front();
  return text;
}

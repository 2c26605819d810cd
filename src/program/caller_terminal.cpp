#include "program/caller_terminal.hpp"

std::optional<RunEnding> find_caller_terminal(RunLoop& loop, Transport::Line line, Charset charset,
                                              bool bbs_caller) {
  bool automatic = charset == Charset::automatic;
  loop.assume_cp437(automatic ? bbs_caller : charset == Charset::cp437, !automatic);
  bool can_answer = line != Transport::Line::file;
  bool ask_charset = line == Transport::Line::terminal || line == Transport::Line::socket;
  return loop.start(can_answer, automatic && ask_charset);
}

std::string describe(const RunLoop::Caller& caller) {
  std::string text = caller.cp437 ? "cp437" : "utf8";
  text += ", " + std::to_string(caller.window.columns) + "x" + std::to_string(caller.window.rows);
  if (!caller.types.empty()) text += ", " + caller.types.front();
  return text;
}

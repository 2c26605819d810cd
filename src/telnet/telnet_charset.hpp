#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "terminal/charset.hpp"

// The character set negotiated by the CHARSET option (RFC 2066), as far as
// the program takes part in it: the two it can show, UTF-8 and CP437
// (IBM437, with its usual aliases). The program asks for them in its own
// REQUEST, answers a client's REQUEST with the first of the client's list
// it can show (or REJECTED), takes an ACCEPTED as the character set in
// force and a REJECTED as no answer, and refuses a translation table
// (TTABLE). It owns no socket: what is to be sent is appended to `out`.
class TelnetCharset {
 public:
  // IAC SB CHARSET REQUEST ;UTF-8;IBM437;CP437;437 IAC SE, once; empty after.
  std::string request();
  // A CHARSET subnegotiation's payload (after the option byte); the answer
  // it needs is appended to `out`.
  void receive(std::string_view payload, std::string& out);

  // The request was sent and no answer has come.
  bool awaiting() const { return requested_ && !answered_; }
  // What was agreed, if anything.
  std::optional<Charset> agreed() const { return agreed_; }
  // A character set was agreed since last asked: true once.
  bool take_news();

  // The set a name stands for, if it is one of the two.
  static std::optional<Charset> set_named(std::string_view name);

 private:
  void agree(Charset set);

  bool requested_ = false;
  bool answered_ = false;
  std::optional<Charset> agreed_;
  bool news_ = false;
};

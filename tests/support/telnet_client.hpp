#pragma once
#include <array>
#include <optional>
#include <utility>
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A caller's telnet client, scripted: it takes the program's telnet
// commands out of what arrives (the rest is data for its terminal) and
// answers them as its policy says.
class TelnetClient {
 public:
  enum class Policy {
    passive,     // answers nothing: a raw TCP client, or one whose board already negotiated
    refuse_all,  // WONT to every DO, DONT to every WILL
    accept_all,  // agrees to everything, reports its window and gives its terminal type
    // as accept_all, but a board negotiated ECHO, SGA and NAWS with it before
    // the door started: requests for them are already so, and not answered
    negotiated_before,
  };
  struct Options {
    Policy policy = Policy::accept_all;
    int columns = 80;
    int rows = 25;
    std::string terminal_type = "XTERM";
    // A list of names instead, given one a request, the last again at its
    // end (as MUD clients give "TINTIN++", "XTERM", "MTTS 271").
    std::vector<std::string> terminal_types = {};
    // The client offers the character set (WILL CHARSET, RFC 2066) at the
    // first request it answers, and accepts the first of these the
    // program's REQUEST names.
    std::vector<std::string> charsets = {};
    std::vector<std::uint8_t> refused = {};  // options refused whatever the policy
    // What the window report says, when not the terminal's size (a side of
    // 0 is one the client does not know).
    std::optional<std::pair<int, int>> reported_window = std::nullopt;
  };

  TelnetClient() : TelnetClient(Options()) {}
  explicit TelnetClient(Options options) : options_(std::move(options)) {
    if (options_.policy == Policy::negotiated_before) {
      for (std::uint8_t option : {std::uint8_t{1}, std::uint8_t{3}}) we_do_[option] = true;
      we_will_[3] = we_will_[31] = true;
    }
  }

  // The program's bytes: returns the data for the terminal and appends the
  // client's answers to `answers`.
  std::string feed(std::string_view bytes, std::string& answers);

  // IAC SB NAWS with the size, each FF doubled, IAC SE.
  static std::string window_report(int columns, int rows);
  // The program's commands seen so far, as "WILL 1", "DO 31", "SB 24 1", "AYT"...
  const std::vector<std::string>& commands() const { return commands_; }
  // How many bytes of telnet commands the program sent.
  std::size_t command_bytes() const { return command_bytes_; }

 private:
  void negotiation(std::uint8_t verb, std::uint8_t option, std::string& answers);
  void subnegotiation(std::string& answers);

  Options options_;
  enum class State { data, command, option, sub, sub_iac } state_ = State::data;
  std::uint8_t verb_ = 0;
  std::string sub_;
  std::array<bool, 256> we_will_{};  // options the client does
  std::array<bool, 256> we_do_{};    // options the client lets the program do
  std::vector<std::string> commands_;
  std::size_t command_bytes_ = 0;
  std::size_t types_given_ = 0;
  bool charset_offered_ = false;
};

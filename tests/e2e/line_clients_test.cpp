// Real clients that send whole lines or read by screen reader, each under a
// pseudo-terminal of its own, calling a test board on the loopback through
// a relay that keeps what the program sent: inetutils telnet turned to
// `mode line` at the first prompt and started in it, libtelnet's
// telnet-client (it refuses SUPPRESS-GO-AHEAD), and TinTin++ in its screen
// reader mode (its MTTS declares one).
#include <gtest/gtest.h>

#include <memory>

#include "support/pty_session.hpp"
#include "support/recording_relay.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_run.hpp"
#include "support/telnet_board.hpp"
#include "support/test_needs.hpp"

namespace {

using ms = std::chrono::milliseconds;

constexpr const char* inetutils = "/usr/bin/inetutils-telnet";
constexpr const char* libtelnet = "/usr/bin/telnet-client";
constexpr const char* tintin = "/usr/games/tt++";

// The search resumes one character past each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Puts a distinctive phrase in one answer, so counting it in a recording shows how often that
// answer was echoed.
std::vector<std::string> answers_with_one_to_find() {
  auto answers = short_answers();
  answers[9] = "Night Owls";  // the first Newest Warez
  return answers;
}

// A caller on a real client: the board, the relay and the client started
// on it, with what it needs of its environment.
struct LineCaller {
  // Members are destroyed in reverse order: the board goes first, then the client and the relay,
  // and the folder they work in last.
  TempFolder folder;
  std::unique_ptr<RecordingRelay> relay;
  std::unique_ptr<PtySession> client;
  std::unique_ptr<TelnetBoard> board;

  // The callback gets the board's port, starts a relay to it, then dials the relay instead of the
  // board. It holds references to this method's parameters, so it must not run after call()
  // returns. The tests use `client` as soon as call() is done.
  void call(const char* binary, std::function<std::vector<std::string>(int port)> arguments,
            std::vector<std::string> environment = {}) {
    TelnetBoard::Options options;
    options.call = [&](int port) {
      relay = std::make_unique<RecordingRelay>(port);
      client = std::make_unique<PtySession>(folder.path(), 25, nullptr, binary, arguments(relay->port()),
                                            environment);
    };
    board = std::make_unique<TelnetBoard>(folder.path(), options);
  }
  void type_answers(const std::vector<std::string>& answers) {
    for (const auto& text : answers) {
      client->send(text + "\r");
      client->pause(ms(60));
    }
  }
  // Searches everything received since the start, wherever it stands on the screen, so words
  // already shown match at once.
  bool shown(const std::string& text, ms timeout = ms(8000)) {
    return client->wait_until([&] { return client->output().find(text) != std::string::npos; }, timeout);
  }
};

TEST(LineClients, InetutilsTelnetTurnedToLineModeAtTheFirstPromptGetsThePlainForm) {
  SKIP_WITHOUT(program_missing(inetutils));
  LineCaller caller;
  caller.call(inetutils, [](int port) { return std::vector<std::string>{"127.0.0.1", std::to_string(port)}; });
  ASSERT_TRUE(caller.client->wait_for_text(14, "Enter Your Handle:", ms(8000))) << caller.client->output();
  caller.client->send("\x1d");  // telnet's escape: its own prompt
  // The command has to wait for telnet's own prompt, as it is meant for the client and not for the
  // handle field.
  ASSERT_TRUE(caller.shown("telnet> "));
  caller.client->send("mode line\r");
  // No output is awaited for the mode change, so a fixed pause gives it time to take effect before
  // the first answer.
  caller.client->pause(ms(300));
  auto answers = answers_with_one_to_find();
  caller.type_answers(answers);
  ASSERT_TRUE(caller.shown("Press Enter to finish.")) << caller.client->output();
  // In line mode a key stays in the client until Enter, so a bare return ends the run.
  caller.client->send("\r");
  ASSERT_EQ(caller.board->wait_exit(ms(5000)), 0);
  EXPECT_EQ(caller.folder.read("ABC.APP"), expected_file(answers));
  EXPECT_EQ(count(caller.client->output(), "Night Owls"), 1u) << "shown once, by the client itself";
  // The relay holds only what the program sent, so none here and one in the client's output means
  // the client did the echoing.
  EXPECT_EQ(count(caller.relay->from_target(), "Night Owls"), 0u) << "not echoed by the program";
}

TEST(LineClients, InetutilsTelnetStartedInLineModeAppliesWhole) {
  SKIP_WITHOUT(program_missing(inetutils));
  LineCaller caller;
  // Must be in place before call() starts telnet, which finds it through HOME. The entry applies
  // because its host is the address dialled.
  caller.folder.write(".telnetrc", "127.0.0.1 mode line\n");
  caller.call(
      inetutils, [](int port) { return std::vector<std::string>{"127.0.0.1", std::to_string(port)}; },
      {"HOME=" + caller.folder.path(), "TERM=xterm"});
  ASSERT_TRUE(caller.client->wait_for_text(14, "Enter Your Handle:", ms(8000))) << caller.client->output();
  auto answers = answers_with_one_to_find();
  caller.type_answers(answers);
  // Searches the screen as drawn, so cursor movements among the bytes cannot hide the words.
  ASSERT_TRUE(caller.client->wait_until([&] { return screen_text(caller.client->screen()).find("accepted...") != std::string::npos; }, ms(8000)))
      << screen_text(caller.client->screen());
  // The words can match before the rest of the sign-off has arrived.
  caller.client->pause(ms(500));
  caller.client->send("\r");
  ASSERT_EQ(caller.board->wait_exit(ms(5000)), 0);
  EXPECT_EQ(caller.folder.read("ABC.APP"), expected_file(answers));
  EXPECT_EQ(count(caller.client->output(), "Night Owls"), 1u) << "nothing shown twice";
}

TEST(LineClients, LibtelnetsClientRefusingSuppressedGoAheadsIsToldEachTurn) {
  SKIP_WITHOUT(program_missing(libtelnet));
  LineCaller caller;
  // It tells TERM as its terminal type, and needs one.
  caller.call(
      libtelnet, [](int port) { return std::vector<std::string>{"127.0.0.1", std::to_string(port)}; }, {"TERM=xterm"});
  ASSERT_TRUE(caller.client->wait_for_text(14, "Enter Your Handle:", ms(8000))) << screen_text(caller.client->screen());
  auto answers = short_answers();
  caller.type_answers(answers);
  ASSERT_TRUE(caller.client->wait_until([&] { return screen_text(caller.client->screen()).find("accepted...") != std::string::npos; },
                                         ms(8000)));
  caller.client->pause(ms(500));
  caller.client->send("x");
  ASSERT_EQ(caller.board->wait_exit(ms(5000)), 0);
  EXPECT_EQ(caller.folder.read("ABC.APP"), expected_file(answers));
  // Counted at the relay, since the client consumes telnet commands. With 18 answers at least 18
  // are needed; further prompts may add more.
  EXPECT_GE(count(caller.relay->from_target(), "\xFF\xF9"), answers.size()) << "a Go Ahead after each prompt";
}

TEST(LineClients, TinTinsScreenReaderModeGetsNotOneEscapeByte) {
  SKIP_WITHOUT(program_missing(tintin));
  LineCaller caller;
  caller.call(
      tintin,
      [](int port) {
        // `-s` turns on the screen reader mode and `-e` runs the command that opens the session.
        return std::vector<std::string>{"-G", "-s", "-e", "#session s 127.0.0.1 " + std::to_string(port)};
      },
      {"HOME=" + caller.folder.path(), "TERM=xterm"});
  ASSERT_TRUE(caller.shown("Enter Your Handle:")) << caller.client->output();
  auto answers = short_answers();
  caller.type_answers(answers);
  ASSERT_TRUE(caller.shown("accepted...")) << caller.client->output();
  caller.client->pause(ms(300));
  caller.client->send("\r");
  ASSERT_EQ(caller.board->wait_exit(ms(5000)), 0);
  EXPECT_EQ(caller.folder.read("ABC.APP"), expected_file(answers));
  // Taken from the relay because the client's terminal output may hold escapes of TinTin's own.
  std::string sent = caller.relay->from_target();
  // Shows that the form was recorded; an empty recording would pass the next check too.
  EXPECT_NE(sent.find("Application to join"), std::string::npos);
  EXPECT_EQ(sent.find('\x1b'), std::string::npos) << "from the first byte to the last";
}

}  // namespace

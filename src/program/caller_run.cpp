#include "program/caller_run.hpp"

#include <cctype>
#include <memory>
#include <new>
#include <string>

#include "connection/caller_connection.hpp"
#include "connection/plain_line.hpp"
#include "connection/transport.hpp"
#include "console/escape_sequences.hpp"
#include "console/plain_screen.hpp"
#include "console/screen.hpp"
#include "file/posix_file_medium.hpp"
#include "form/form_driver.hpp"
#include "form/plain_form.hpp"
#include "loop/terminal_questions.hpp"
#include "program/caller_terminal.hpp"
#include "telnet/telnet_session.hpp"

namespace {

// What the caller's line speaks: telnet on a TCP connection, plain bytes
// anywhere else.
std::unique_ptr<LineProtocol> protocol_for(const RunPolicy& policy) {
  if (policy.connection.telnet) return std::make_unique<TelnetSession>();
  return std::make_unique<PlainLine>(!Transport::is_terminal(policy.connection.in_fd));
}

constexpr std::string_view no_time_words =
    "Your time for this call is up: there is none left for the application form. Please call "
    "again later.\r\n";

// The caller gets the plain form when the policy says its terminal takes no
// ANSI, or when the start found that its telnet client works in line mode
// (it refused to let the program echo, and shows its own line), or says
// it reads by screen reader or has no ANSI.
bool wants_plain(const RunPolicy& policy, const RunLoop::Caller& caller,
                 const TerminalDevice& device) {
  if (!policy.ansi || !device.program_echoes()) return true;
  return caller.declared && (caller.declared->screen_reader() || !caller.declared->ansi());
}

// The terminals known to take the cursor's shape (DECSCUSR), by the name
// they go by (TERM, or a telnet client's list): xterm and the terminals
// that call themselves after it or take its sequences, tmux and screen,
// PuTTY and SyncTERM.
bool takes_cursor_shapes(const std::string& name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* known :
       {"xterm", "vte", "gnome", "konsole", "tmux", "screen", "rxvt-unicode", "alacritty", "kitty",
        "foot", "wezterm", "iterm", "putty", "syncterm", "contour"}) {
    if (lower.rfind(known, 0) == 0) return true;
  }
  return false;
}

bool cursor_shapes_known(const RunPolicy& policy, const RunLoop::Caller& caller) {
  if (takes_cursor_shapes(policy.term)) return true;
  for (const auto& name : caller.types) {
    if (takes_cursor_shapes(name)) return true;
  }
  return false;
}

struct Run {
  RunReport report;
  RunLoop::Caller caller;  // as the start found it
  bool plain = false;
};

Run run_form_on(const RunPolicy& policy, std::optional<Charset> charset, const Board& board,
                Transport& transport, CallerConnection& connection, FileMedium& medium) {
  Run run;
  // No time left at all (--minutes 0, or a drop file's): said in words,
  // before anything is drawn or asked.
  if (policy.limits.time_left && *policy.limits.time_left <= RunLimits::Duration::zero()) {
    connection.write(no_time_words);
    transport.set_reset({});  // nothing drawn: nothing to restore
    run.report = {RunEnding::time_limit, "no time left at the start", {}, 0};
    return run;
  }
  bool bbs_caller = policy.bbs_caller();
  Charset fallback = fallback_charset(charset, bbs_caller);
  TextConsole console;
  Screen screen(console, connection, TerminalDialect{fallback});
  screen.set_window_words(board.say(policy.web ? Words::window_small_web : Words::window_small));
  PlainScreen plain(connection, fallback);
  RunLoop loop(connection, policy.ansi ? static_cast<Display&>(screen) : plain, policy.limits);
  std::optional<RunEnding> ended;
  if (policy.ansi) {
    ended = find_caller_terminal(loop, transport.line(), charset, bbs_caller);
  } else {
    // Nothing can be asked of a terminal without ANSI: the character set is
    // the one given, else what the connection finds, else the fallback.
    loop.assume_charset(fallback, charset.has_value());
    ended = loop.start(false, false);
  }
  run.caller = loop.caller();
  run.plain = wants_plain(policy, run.caller, connection);
  if (!run.plain) {
    bool shapes = cursor_shapes_known(policy, run.caller);
    screen.set_cursor_shapes(shapes);
    transport.set_reset(esc::restore_modes(shapes));
    if (!ended) ended = loop.wait_while_held();
  } else {
    transport.set_reset({});
    plain.set_charset(run.caller.charset);
    // The questions of a painted start left their mark (the character the
    // character set's question wrote, at the top): it is wiped.
    if (loop.asked_terminal()) plain.write("\r" + std::string(questions::mark_columns, ' ') + "\r");
    loop.show_on(plain);
  }
  if (ended) {
    run.report.ending = *ended;
    return run;
  }
  FormIo io{board, connection, run.plain ? static_cast<Display&>(plain) : screen, loop, medium};
  auto line = transport.line();
  io.hands_back_connection = line == Transport::Line::socket || line == Transport::Line::pipe;
  // Every run a caller makes (door mode, every connection) takes any handle.
  if (policy.keep_backups) io.handle_names = ApplicationFile::HandleNames::made_safe;
  if (policy.web) io.plain_intro = Words::plain_intro_web;
  if (run.plain) {
    run.report = run_plain_form(io, plain);
  } else {
    // A client that turns to sending whole lines goes on in plain text.
    plain.set_charset(run.caller.charset);
    io.turned_plain = [&] { transport.set_reset({}); };  // given back already
    run.report = run_form(io, console, policy.connection.telnet ? &plain : nullptr);
  }
  return run;
}

}  // namespace

void run_on(const RunPolicy& policy, std::optional<Charset> charset, const Board& board,
            int folder) {
  // Until the start has found what the terminal takes, the modes it is
  // given back are the least every ANSI terminal takes.
  Transport transport(policy.connection, policy.limits,
                      policy.ansi ? esc::restore_modes(false) : std::string());
  std::unique_ptr<LineProtocol> protocol = protocol_for(policy);
  CallerConnection connection(transport, *protocol);
  Run run;
  try {
    PosixFileMedium medium(folder, policy.keep_backups);
    run = run_form_on(policy, charset, board, transport, connection, medium);
  } catch (const std::bad_alloc&) {
    // Out of memory outside the form's steps (which end such a run
    // themselves): the file is closed and the terminal restored on the way
    // out here, and the run is logged as the failure it is.
    run.report.ending = RunEnding::failed;
    run.report.detail = "Out of memory";
  }
  // The end of the run: the line in the system log, naming the caller's terminal.
  if (policy.logged()) {
    std::string caller = std::string(run.plain ? "plain, " : "") + describe(run.caller);
    send_to_system_log(door_log_line(policy.place, run.report, caller));
  }
}

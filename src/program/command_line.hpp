#pragma once
#include <optional>
#include <string>
#include <vector>

#include "program/run_policy.hpp"
#include "terminal/charset.hpp"

// What the command line asks for, found before anything is drawn. A run
// without arguments is the form on standard input and output.
struct CommandLine {
  enum class Action {
    form,
    help,
    version,
    check_board,
    list,
    show,
    notify,
    decide,  // --approve, --reject or --hold
    purge,
    web_page,
    usage_error,
  };
  Action action = Action::form;
  std::optional<std::string> drop_file;   // -d, --drop-file: door mode
  std::optional<std::string> board_file;  // --board, or --check-board's file
  std::optional<std::string> folder;      // -C, --folder: where applications are written and listed
  // --list's folder, --show's file, --notify's or --purge's folder, the
  // file a decision is of.
  std::string review_path;
  std::string mail_to;                          // --mail-to: the sysop's address
  std::string sendmail = "/usr/sbin/sendmail";  // --sendmail: the mail transport's interface
  std::string web_page;                  // --web-page: the folder the caller's page is written to
  std::optional<std::string> web_files;  // --web-files: the page's files, if not the installed ones
  bool web_caller = false;               // --web-caller: the caller came through the web page
  bool all = false;                      // --all: --list shows the numbered backups too
  bool json = false;                     // --json
  bool digest = false;                   // --digest: --notify tells all in one message
  std::string decision;                  // approved, rejected or held
  std::string note;                      // --note or --reason
  std::optional<std::string> on_decision;  // --on-decision: the program run for each decision
  std::vector<std::string> states;         // --state: --list's one, --purge's any
  std::optional<int> older_than;           // --older-than: --purge's days
  bool dry_run = false;                    // --dry-run: --purge says what it would remove
  // The character set the caller's terminal takes, given by the sysop;
  // none: found by asking it.
  std::optional<Charset> charset;
  bool plain = false;          // --plain: the form in plain text, no escape sequence
  std::optional<int> node;     // --node
  std::optional<int> minutes;  // --minutes: the time left
  std::optional<int> idle;     // --idle: minutes without a key; 0 turns it off
  std::string problem;         // for usage_error: one line naming the option

  RunOptions run_options() const { return {drop_file, node, minutes, idle, plain, web_caller}; }
  // The character set the caller's terminal is known to take before it is
  // asked: the sysop's, else UTF-8 for the web page's own terminal (known
  // from its first byte, however slow the line); none: found by asking.
  std::optional<Charset> known_charset() const {
    if (charset || !web_caller) return charset;
    return Charset::utf8;
  }
};

CommandLine parse_command_line(const std::vector<std::string>& arguments);

// The states an application can be in, as --list and --state name them.
inline constexpr const char* application_states[] = {"new", "told", "approved", "rejected", "held"};

std::string usage_text();
std::string version_text();

#include "program/command_line.hpp"

#include <charconv>

#include "door/node.hpp"
#include "notify/application_mail.hpp"

namespace {

// The bounds of a number on the command line: a node is a board's, and no
// limit is longer than a day.
struct NumberOption {
  const char* name;
  std::optional<int> CommandLine::*field;
  int most;
};
constexpr NumberOption number_options[] = {
    {"--node", &CommandLine::node, highest_node},
    {"--minutes", &CommandLine::minutes, 1440},
    {"--idle", &CommandLine::idle, 1440},
};

const NumberOption* number_option(const std::string& name) {
  for (const auto& known : number_options) {
    if (name == known.name) return &known;
  }
  return nullptr;
}

std::optional<int> number_of(const std::string& text, int most) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < 0 ||
      value > most) {
    return std::nullopt;
  }
  return value;
}

// --charset's word: auto (no set given), utf8 or cp437; false for any other.
bool charset_of(const std::string& text, std::optional<Charset>& charset) {
  if (text == "auto") {
    charset.reset();
  } else if (text == "utf8" || text == "utf-8") {
    charset = Charset::utf8;
  } else if (text == "cp437") {
    charset = Charset::cp437;
  } else {
    return false;
  }
  return true;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
  CommandLine line;
  auto problem = [&](std::string text) {
    line.action = CommandLine::Action::usage_error;
    line.problem = std::move(text);
    return line;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string option = arguments[i];
    std::optional<std::string> value;  // given as --option=value
    if (auto equals = option.find('='); option.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = option.substr(equals + 1);
      option.resize(equals);
    }
    // The value of an option that takes one, from "=" or the next argument.
    auto take_value = [&]() -> std::optional<std::string> {
      if (value) return value;
      if (i + 1 < arguments.size()) return arguments[++i];
      return std::nullopt;
    };
    auto takes_no_value = [&] { return !value; };
    if (option == "--help" || option == "-h") {
      if (!takes_no_value()) return problem(option + " takes no value");
      line.action = CommandLine::Action::help;
    } else if (option == "--version") {
      if (!takes_no_value()) return problem(option + " takes no value");
      line.action = CommandLine::Action::version;
    } else if (option == "-d" || option == "--drop-file") {
      auto file = take_value();
      if (!file || file->empty()) return problem(option + " needs a drop file");
      line.drop_file = *file;
    } else if (option == "-C" || option == "--folder") {
      auto folder = take_value();
      if (!folder || folder->empty()) return problem(option + " needs a folder");
      line.folder = *folder;
    } else if (option == "--board" || option == "--check-board") {
      auto file = take_value();
      if (!file || file->empty()) return problem(option + " needs a board file");
      line.board_file = *file;
      if (option == "--check-board") line.action = CommandLine::Action::check_board;
    } else if (option == "--list") {
      // The folder is optional: the next argument unless it is an option.
      if (value) {
        line.review_path = *value;
      } else if (i + 1 < arguments.size() && !arguments[i + 1].empty() &&
                 arguments[i + 1][0] != '-') {
        line.review_path = arguments[++i];
      } else {
        line.review_path.clear();  // --folder's, or this one
      }
      if (value && line.review_path.empty())
        return problem("--list needs a folder, or none for this one");
      if (line.action == CommandLine::Action::show)
        return problem("--list and --show go one at a time");
      line.action = CommandLine::Action::list;
    } else if (option == "--show") {
      auto file = take_value();
      if (!file || file->empty()) return problem("--show needs an application file");
      if (line.action == CommandLine::Action::list)
        return problem("--list and --show go one at a time");
      line.review_path = *file;
      line.action = CommandLine::Action::show;
    } else if (option == "--notify") {
      auto folder = take_value();
      if (!folder || folder->empty()) return problem("--notify needs the applications' folder");
      if (line.action == CommandLine::Action::list || line.action == CommandLine::Action::show)
        return problem("--notify goes without --list and --show");
      line.review_path = *folder;
      line.action = CommandLine::Action::notify;
    } else if (option == "--mail-to") {
      auto address = take_value();
      if (!address || !sound_address(*address))
        return problem("--mail-to needs the sysop's address, in printable ASCII");
      line.mail_to = *address;
    } else if (option == "--sendmail") {
      auto program = take_value();
      if (!program || program->empty()) return problem("--sendmail needs a program");
      line.sendmail = *program;
    } else if (option == "--web-page" || option == "--web-files") {
      auto folder = take_value();
      if (!folder || folder->empty()) return problem(option + " needs a folder");
      if (option == "--web-files") {
        line.web_files = *folder;
      } else {
        line.web_page = *folder;
        line.action = CommandLine::Action::web_page;
      }
    } else if (option == "--web-caller") {
      if (!takes_no_value()) return problem(option + " takes no value");
      line.web_caller = true;
    } else if (option == "--all" || option == "--json" || option == "--plain") {
      if (!takes_no_value()) return problem(option + " takes no value");
      (option == "--all" ? line.all : option == "--json" ? line.json : line.plain) = true;
    } else if (option == "--charset") {
      auto name = take_value();
      if (!name || !charset_of(*name, line.charset)) return problem("--charset is auto, utf8 or cp437");
    } else if (const NumberOption* number = number_option(option)) {
      auto text = take_value();
      auto parsed = text ? number_of(*text, number->most) : std::nullopt;
      if (!parsed) {
        return problem(std::string(number->name) + " needs a whole number from 0 to " +
                       std::to_string(number->most));
      }
      line.*(number->field) = *parsed;
    } else if (!option.empty() && option[0] == '-') {
      return problem("unknown option '" + arguments[i] + "'");
    } else {
      return problem("unexpected '" + arguments[i] + "'");
    }
  }
  if (line.action == CommandLine::Action::list && line.review_path.empty()) {
    line.review_path = line.folder.value_or(".");
  }
  bool reviewing =
      line.action == CommandLine::Action::list || line.action == CommandLine::Action::show;
  if (line.action != CommandLine::Action::usage_error && line.action != CommandLine::Action::help) {
    if (line.all && line.action != CommandLine::Action::list)
      return problem("--all goes with --list");
    bool notifying = line.action == CommandLine::Action::notify;
    if (notifying && line.mail_to.empty()) return problem("--notify needs --mail-to ADDRESS");
    if (!notifying && (!line.mail_to.empty() || line.sendmail != CommandLine().sendmail))
      return problem("--mail-to and --sendmail go with --notify");
    if (line.web_files && line.action != CommandLine::Action::web_page)
      return problem("--web-files goes with --web-page");
    if (line.web_caller && line.action != CommandLine::Action::form)
      return problem("--web-caller goes with the form");
    if (line.json && !reviewing) return problem("--json goes with --list or --show");
    if (line.plain && line.action != CommandLine::Action::form)
      return problem("--plain goes with the form");
  }
  return line;
}

std::string usage_text() {
  return "Usage: bbsapply [OPTION]...   the membership application on this terminal or connection\n"
         "       bbsapply --list [DIR] [--all] [--json] | --show FILE [--json]\n"
         "       bbsapply --notify DIR --mail-to ADDRESS [--sendmail PROGRAM]\n"
         "       bbsapply --web-page DIR [--web-files DIR]\n"
         "       bbsapply --check-board FILE | --help | --version\n"
         "\n"
         "  -d, --drop-file FILE   run as a door with the board's drop file: DOOR32.SYS,\n"
         "                         DOOR.SYS, DORINFOn.DEF (or DORINFO.n) or CHAIN.TXT\n"
         "  -C, --folder DIR       write the applications into DIR (by default the current\n"
         "                         folder), and list them there\n"
         "      --node N           the node number for the log (overrides the drop file's)\n"
         "      --minutes M        the minutes the caller has left (overrides the drop file's)\n"
         "      --idle M           minutes without a key before the run ends; 0: never\n"
         "                         (default 5 in door mode and on a connection)\n"
         "      --charset=auto|utf8|cp437\n"
         "                         the caller's character set; auto asks the terminal\n"
         "      --plain            the form in plain text, for a terminal without ANSI or a\n"
         "                         screen reader (also when TERM is dumb, or the drop file\n"
         "                         says the caller has no ANSI)\n"
         "      --board FILE       the board's texts and banner from FILE (by default\n"
         "                         /etc/bbsapply/board.conf when it is there)\n"
         "      --check-board FILE check a board file and say what is wrong, if anything\n"
         "      --web-page DIR     write the callers' web page, titled with the board's short\n"
         "                         name, into DIR (its files from --web-files, by default the\n"
         "                         installed ones)\n"
         "      --web-caller       the caller came through the web page (said in the log)\n"
         "      --list [DIR]       the applications in DIR (--folder's, or this one),\n"
         "                         newest first;\n"
         "                         --all lists their numbered backups too\n"
         "      --show FILE        every answer of one application\n"
         "      --json             --list or --show as JSON, for scripts\n"
         "      --notify DIR       mail ADDRESS (--mail-to) each application in DIR that has\n"
         "                         ended and has not been told yet, through PROGRAM -t -oi\n"
         "                         (--sendmail; by default /usr/sbin/sendmail)\n"
         "\n"
         "The form needs a window of at least 80 x 24. Ctrl+\\ leaves at any time;\n"
         "the answers given so far are in HANDLE.APP in the folder.\n";
}

std::string version_text() { return std::string("bbsapply ") + BBSAPPLY_VERSION + "\n"; }

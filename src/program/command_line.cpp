/*
 * Turns the program's arguments into one CommandLine. The parser walks them once, finds each
 * option in a table and calls that option's function, which writes into the line or returns a
 * problem's words. The first problem ends the walk and makes the line a usage error. Clashes
 * between two actions are caught as they are read; what else must go together is checked after the
 * walk, so the options may come in any order. The help text is kept apart from the table.
 */
#include "program/command_line.hpp"

#include <algorithm>
#include <charconv>
#include <functional>
#include <string_view>

#include "door/node.hpp"
#include "notify/application_mail.hpp"

namespace {

using Action = CommandLine::Action;

// Takes the whole text or nothing: from_chars accepts no leading blank or plus sign, "12x" fails
// because the reading stops before the end, and a number too large for an int comes back as an
// error. "-1" does parse, so the sign is checked on the value.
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
    // Clears what an earlier --charset set, so "--charset=utf8 --charset=auto" ends with no set
    // given.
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

// One option: its names, what it takes, and what it does to the line: a
// problem's words, or nothing. A value is the option's "=..." or the next
// argument; `maybe_value` takes the next one only when it is no option.
struct Option {
  enum class Takes { nothing, value, maybe_value };
  std::vector<std::string_view> names;
  Takes takes;
  // `name` is the spelling the user typed, without "=...", so that messages can repeat it and one
  // entry can serve several names. `value` is empty both when none was given and when an empty one
  // was.
  std::function<std::optional<std::string>(CommandLine&, const std::string& name,
                                           const std::string& value)>
      apply;
};

using Problem = std::optional<std::string>;

// Sets the line's action: a second one is a usage error.
Problem act(CommandLine& line, Action action, const std::string& name) {
  // These pairs come before the general test below only for their clearer words. --notify followed
  // by --show gets the general message.
  if (line.action == Action::list && action == Action::show)
    return "--list and --show go one at a time";
  if (line.action == Action::show && action == Action::list)
    return "--list and --show go one at a time";
  if ((line.action == Action::list || line.action == Action::show) && action == Action::notify)
    return "--notify goes without --list and --show";
  // The form, help and version give way to a later action. The same action twice passes here, as
  // in "--list --list"; an option that must not be repeated has to check that itself, as decide
  // does.
  bool acting =
      line.action != Action::form && line.action != Action::help && line.action != Action::version;
  if (acting && line.action != action) return name + " goes with no other action";
  line.action = action;
  return std::nullopt;
}

// Refuses an empty value with the words given. This catches an option that ends the command line
// as well: a last "--folder" arrives with an empty value and gives "--folder needs a folder".
Problem needs(const std::string& value, const std::string& what) {
  if (value.empty()) return what;
  return std::nullopt;
}

// Leaves the field as it was when the value is refused. The limit is part of the message:
// "--minutes 2000" gives "--minutes needs a whole number from 0 to 1440".
Problem number(std::optional<int>& field, const std::string& name, const std::string& value,
               int most) {
  auto parsed = number_of(value, most);
  if (!parsed) return name + " needs a whole number from 0 to " + std::to_string(most);
  field = *parsed;
  return std::nullopt;
}

Problem decide(CommandLine& line, const std::string& name, const std::string& file,
               const char* state) {
  if (file.empty()) return name + " needs an application file";
  // Must come before act, which lets the same action through twice: without it "--approve A
  // --reject B" would keep only the decision on B.
  if (line.action == Action::decide) return name + ": one decision at a time";
  if (auto problem = act(line, Action::decide, name)) return problem;
  line.review_path = file;
  line.decision = state;
  return std::nullopt;
}

const std::vector<Option>& options() {
  using Takes = Option::Takes;
  // Built at the first call and kept for the whole run, so the pointers option_named gives out
  // stay valid. Each entry's names are held as views of string literals, which live as long.
  static const std::vector<Option> table = {
      {{"--help", "-h"},
       Takes::nothing,
       [](CommandLine& line, const std::string&, const std::string&) -> Problem {
         line.action = Action::help;
         return std::nullopt;
       }},
      {{"--version"},
       Takes::nothing,
       [](CommandLine& line, const std::string&, const std::string&) -> Problem {
         line.action = Action::version;
         return std::nullopt;
       }},
      {{"-d", "--drop-file"},
       Takes::value,
       [](CommandLine& line, const std::string& name, const std::string& file) {
         line.drop_file = file;
         // The field is already set when the empty value is refused; the caller of the parser must
         // look at the action before it uses any field.
         return needs(file, name + " needs a drop file");
       }},
      {{"-C", "--folder"},
       Takes::value,
       [](CommandLine& line, const std::string& name, const std::string& folder) {
         line.folder = folder;
         return needs(folder, name + " needs a folder");
       }},
      {{"--board", "--check-board"},
       Takes::value,
       [](CommandLine& line, const std::string& name, const std::string& file) -> Problem {
         if (file.empty()) return name + " needs a board file";
         line.board_file = file;
         // Both names set the board file; only this one changes the action as well.
         if (name == "--check-board") line.action = Action::check_board;
         return std::nullopt;
       }},
      {{"--list"},
       Takes::maybe_value,
       [](CommandLine& line, const std::string& name, const std::string& folder) {
         line.review_path = folder;  // none: --folder's, or this one
         return act(line, Action::list, name);
       }},
      {{"--show"},
       Takes::value,
       [](CommandLine& line, const std::string& name, const std::string& file) -> Problem {
         if (file.empty()) return std::string("--show needs an application file");
         if (auto problem = act(line, Action::show, name)) return problem;
         line.review_path = file;
         return std::nullopt;
       }},
      {{"--notify"},
       Takes::value,
       [](CommandLine& line, const std::string& name, const std::string& folder) -> Problem {
         if (folder.empty()) return std::string("--notify needs the applications' folder");
         if (auto problem = act(line, Action::notify, name)) return problem;
         line.review_path = folder;
         return std::nullopt;
       }},
      {{"--purge"},
       Takes::value,
       [](CommandLine& line, const std::string& name, const std::string& folder) -> Problem {
         if (folder.empty()) return std::string("--purge needs the applications' folder");
         if (auto problem = act(line, Action::purge, name)) return problem;
         line.review_path = folder;
         return std::nullopt;
       }},
      {{"--approve"},
       Takes::value,
       [](CommandLine& line, const std::string& name, const std::string& file) {
         return decide(line, name, file, "approved");
       }},
      {{"--reject"},
       Takes::value,
       [](CommandLine& line, const std::string& name, const std::string& file) {
         return decide(line, name, file, "rejected");
       }},
      {{"--hold"},
       Takes::value,
       [](CommandLine& line, const std::string& name, const std::string& file) {
         return decide(line, name, file, "held");
       }},
      {{"--note", "--reason"},
       Takes::value,
       [](CommandLine& line, const std::string&, const std::string& text) -> Problem {
         line.note = text;
         return std::nullopt;
       }},
      {{"--on-decision"},
       Takes::value,
       [](CommandLine& line, const std::string& name, const std::string& program) {
         line.on_decision = program;
         return needs(program, name + " needs a program");
       }},
      {{"--state"},
       Takes::value,
       [](CommandLine& line, const std::string&, const std::string& state) -> Problem {
         // The message spells the states out by hand, so a change to application_states needs a
         // change to these words too.
         if (std::find(std::begin(application_states), std::end(application_states), state) ==
             std::end(application_states))
           return std::string("--state is new, told, approved, rejected or held");
         // Each --state adds to the list; whether more than one is allowed depends on the action,
         // which may not be known yet.
         line.states.push_back(state);
         return std::nullopt;
       }},
      {{"--older-than"},
       Takes::value,
       [](CommandLine& line, const std::string& name, const std::string& days) {
         // 0 is a valid age, and is told from no age at all because the field is an optional.
         return number(line.older_than, name, days, 36500);
       }},
      {{"--mail-to"},
       Takes::value,
       [](CommandLine& line, const std::string&, const std::string& address) -> Problem {
         if (!sound_address(address))
           return std::string("--mail-to needs the sysop's address, in printable ASCII");
         line.mail_to = address;
         return std::nullopt;
       }},
      {{"--sendmail"},
       Takes::value,
       [](CommandLine& line, const std::string& name, const std::string& program) {
         line.sendmail = program;
         return needs(program, name + " needs a program");
       }},
      {{"--web-page"},
       Takes::value,
       [](CommandLine& line, const std::string& name, const std::string& folder) -> Problem {
         if (folder.empty()) return name + " needs a folder";
         line.web_page = folder;
         return act(line, Action::web_page, name);
       }},
      {{"--web-files"},
       Takes::value,
       [](CommandLine& line, const std::string& name, const std::string& folder) {
         line.web_files = folder;
         return needs(folder, name + " needs a folder");
       }},
      {{"--web-caller", "--all", "--json", "--plain", "--digest", "--dry-run"},
       Takes::nothing,
       [](CommandLine& line, const std::string& name, const std::string&) -> Problem {
         // Picks the member to set by the option's name. The last branch takes whatever is left,
         // which today is --dry-run alone: a name added to this entry needs a branch of its own,
         // or it would set dry_run.
         bool CommandLine::*flag = name == "--web-caller" ? &CommandLine::web_caller
                                   : name == "--all"      ? &CommandLine::all
                                   : name == "--json"     ? &CommandLine::json
                                   : name == "--plain"    ? &CommandLine::plain
                                   : name == "--digest"   ? &CommandLine::digest
                                                          : &CommandLine::dry_run;
         line.*flag = true;
         return std::nullopt;
       }},
      {{"--charset"},
       Takes::value,
       [](CommandLine& line, const std::string&, const std::string& name) -> Problem {
         if (!charset_of(name, line.charset))
           return std::string("--charset is auto, utf8 or cp437");
         return std::nullopt;
       }},
      {{"--node"},
       Takes::value,
       [](CommandLine& line, const std::string& name, const std::string& value) {
         return number(line.node, name, value, highest_node);
       }},
      {{"--minutes"},
       Takes::value,
       [](CommandLine& line, const std::string& name, const std::string& value) {
         // The most is 1440 minutes, which is 24 hours; 0 is accepted and means that no time is
         // left.
         return number(line.minutes, name, value, 1440);
       }},
      {{"--idle"},
       Takes::value,
       [](CommandLine& line, const std::string& name, const std::string& value) {
         return number(line.idle, name, value, 1440);
       }},
  };
  return table;
}

const Option* option_named(const std::string& name) {
  for (const Option& each : options()) {
    // Names match in full only: a shortened "--vers" is an unknown option.
    if (std::find(each.names.begin(), each.names.end(), name) != each.names.end()) return &each;
  }
  return nullptr;
}

// What goes with what, once every option is read.
Problem combination(const CommandLine& line) {
  // The tests run from top to bottom and the first that fails gives the message, so a line with
  // several mistakes reports one at a time.
  Action action = line.action;
  bool reviewing = action == Action::list || action == Action::show;
  bool mailing = action == Action::notify || action == Action::decide;
  if (line.all && action != Action::list) return "--all goes with --list";
  // A decision may go without --mail-to; only --notify is refused for the lack of it.
  if (action == Action::notify && line.mail_to.empty()) return "--notify needs --mail-to ADDRESS";
  // sendmail has a default and is never empty, so it is compared with a freshly made line's to see
  // whether it was changed. Naming the default itself therefore counts as not given.
  if (!mailing && (!line.mail_to.empty() || line.sendmail != CommandLine().sendmail))
    return "--mail-to and --sendmail go with --notify or a decision";
  if (line.web_files && action != Action::web_page) return "--web-files goes with --web-page";
  if (line.web_caller && action != Action::form) return "--web-caller goes with the form";
  if (line.json && !reviewing) return "--json goes with --list or --show";
  if (line.plain && action != Action::form) return "--plain goes with the form";
  if (line.digest && action != Action::notify) return "--digest goes with --notify";
  // An empty note counts as none, so it is let through with any action.
  if ((!line.note.empty() || line.on_decision) && action != Action::decide)
    return "--note, --reason and --on-decision go with --approve, --reject or --hold";
  if (!line.states.empty() && action != Action::list && action != Action::purge)
    return "--state goes with --list or --purge";
  // Counts the options given, not the different states: the same state twice is refused for --list
  // too. --purge takes several.
  if (action == Action::list && line.states.size() > 1) return "--list takes one --state";
  if ((line.older_than || line.dry_run) && action != Action::purge)
    return "--older-than and --dry-run go with --purge";
  // An age has to be named outright, so that a bare --purge removes nothing.
  if (action == Action::purge && !line.older_than) return "--purge needs --older-than DAYS";
  return std::nullopt;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
  CommandLine line;
  // Returns a copy of the line with the action replaced, so the fields read before the problem are
  // still in it. Every failure of the parser leaves through here.
  auto problem = [&](std::string text) {
    line.action = Action::usage_error;
    line.problem = std::move(text);
    return line;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> value;  // given as --option=value
    // Only names with two dashes are split, so "-d=FILE" is looked up whole and is unknown. The
    // split is at the first '=': "--note=a=b" gives the name "--note" and the value "a=b".
    if (auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    const Option* option = option_named(name);
    if (!option) {
      if (!name.empty() && name[0] == '-') return problem("unknown option '" + arguments[i] + "'");
      return problem("unexpected '" + arguments[i] + "'");
    }
    if (option->takes == Option::Takes::nothing && value) return problem(name + " takes no value");
    // "--list=" would reach the option as an empty value, the same as a bare --list, and would
    // quietly list the default folder.
    if (option->takes == Option::Takes::maybe_value && value && value->empty())
      return problem(name + " needs a folder, or none for this one");
    if (!value) {
      // An option that must have a value takes the next argument even when it starts with a dash:
      // "--note --json" makes "--json" the note. --list leaves such an argument to be read as an
      // option, so a folder named "-old" has to be written "--list=-old".
      bool next_is_value =
          i + 1 < arguments.size() && (option->takes == Option::Takes::value ||
                                       (option->takes == Option::Takes::maybe_value &&
                                        !arguments[i + 1].empty() && arguments[i + 1][0] != '-'));
      // Moves the loop on as well, so the value is not read again as an argument of its own.
      if (next_is_value) value = arguments[++i];
    }
    // A value that is still missing is passed as empty; the options that need one refuse it
    // themselves. Nothing after the first problem is read.
    if (auto wrong = option->apply(line, name, value.value_or(""))) return problem(*wrong);
  }
  // Waits until all options are read, so that a --folder after --list counts: "--list -C apps"
  // lists "apps", and --list alone lists ".". combination leaves the path alone.
  if (line.action == Action::list && line.review_path.empty())
    line.review_path = line.folder.value_or(".");
  // Help is given whatever stands beside it, so the combinations are not checked for it.
  if (line.action != Action::help) {
    if (auto wrong = combination(line)) return problem(*wrong);
  }
  return line;
}

// Written by hand, with no link to the option table: a new option, or a changed limit or default,
// has to be entered here too. The line ends are part of the text.
std::string usage_text() {
  return "Usage: bbsapply [OPTION]...   the membership application on this terminal or connection\n"
         "       bbsapply --list [DIR] [--all] [--state STATE] [--json] | --show FILE [--json]\n"
         "       bbsapply --notify DIR --mail-to ADDRESS [--digest] [--sendmail PROGRAM]\n"
         "       bbsapply --approve|--reject|--hold FILE [--note TEXT] [--on-decision PROGRAM]\n"
         "       bbsapply --purge DIR --older-than DAYS [--state STATE]... [--dry-run]\n"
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
         "      --web-caller       the caller came through the web page (said in the log;\n"
         "                         its terminal takes UTF-8)\n"
         "      --list [DIR]       the applications in DIR (--folder's, or this one),\n"
         "                         newest first, with their state; --all lists their\n"
         "                         numbered backups too, --state only those in STATE\n"
         "                         (new, told, approved, rejected, held)\n"
         "      --show FILE        every answer of one application, and its decisions\n"
         "      --json             --list or --show as JSON, for scripts\n"
         "      --notify DIR       mail ADDRESS (--mail-to) each application in DIR that has\n"
         "                         ended and has not been told yet (--digest: all in one\n"
         "                         message), through PROGRAM -t -oi (--sendmail; by default\n"
         "                         /usr/sbin/sendmail), and the applicants the replies due\n"
         "      --approve FILE, --reject FILE, --hold FILE\n"
         "                         record the sysop's decision on an application, with\n"
         "                         --note TEXT (or --reason TEXT); the applicant is mailed\n"
         "                         the board's reply, and --on-decision PROGRAM is run\n"
         "      --purge DIR        remove the applications in DIR older than --older-than\n"
         "                         DAYS that are approved or rejected (--state: those in\n"
         "                         STATE), their backups and decisions; --dry-run says\n"
         "                         what it would remove\n"
         "\n"
         "The form needs a window of at least 80 x 24. Ctrl+\\ leaves at any time;\n"
         "the answers given so far are in HANDLE.APP in the folder.\n";
}

// Joined as text, so BBSAPPLY_VERSION has to be a string; a bare number would not compile.
std::string version_text() { return std::string("bbsapply ") + BBSAPPLY_VERSION + "\n"; }

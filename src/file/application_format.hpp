#pragma once
#include <optional>
#include <string>
#include <string_view>

// The application file's format, the one place it is written: the name is
// the stem and ".APP"; an earlier application kept beside it is
// NAME.APP.~N~ (N from 1); each line is an answer's label, the answer and
// CR LF; and a label names its answer without the blanks and the colon
// that end it ("Phone Number: " names "Phone Number"). The form writes it,
// the sysop's commands read it back.
namespace application_format {

inline constexpr std::string_view extension = ".APP";
inline constexpr std::string_view line_end = "\r\n";

// "ABC.APP.~3~"
inline std::string backup_name(std::string_view name, int number) {
  return std::string(name) + ".~" + std::to_string(number) + "~";
}

// A name of its own for an application whose name holds another user's
// file: "VICTIM.APP" and 2 give "VICTIM~2.APP", an application's name.
inline std::string beside_name(std::string_view name, int number) {
  std::string_view stem = name.substr(0, name.size() - extension.size());
  return std::string(stem) + "~" + std::to_string(number) + std::string(extension);
}

// What a name in a folder says: an application (NAME.APP), or its numbered
// backup (NAME.APP.~N~, N of one to six digits), or neither.
struct NameKind {
  bool application = false;
  int backup = 0;    // 0: the current file
  std::string base;  // NAME.APP
};
inline NameKind name_kind(std::string_view name) {
  NameKind kind;
  auto at = name.rfind(extension);
  if (at == std::string_view::npos || at == 0) return kind;
  std::string_view rest = name.substr(at + extension.size());
  kind.base = std::string(name.substr(0, at + extension.size()));
  if (rest.empty()) {
    kind.application = true;
    return kind;
  }
  if (rest.substr(0, 2) != ".~" || rest.back() != '~') return kind;
  // ".~" alone has no digits: the size wraps, and substr takes none.
  std::string_view digits = rest.substr(2, rest.size() - 3);
  if (digits.empty() || digits.size() > 6 ||
      digits.find_first_not_of("0123456789") != std::string_view::npos)
    return kind;
  kind.application = true;
  kind.backup = std::stoi(std::string(digits));
  return kind;
}

// An answer's label as the sysop's reports name it.
constexpr std::string_view label_key(std::string_view label) {
  while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
  if (!label.empty() && label.back() == ':') label.remove_suffix(1);
  while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
  return label;
}

}  // namespace application_format

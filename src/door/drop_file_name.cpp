/*
 * Tells a drop file's format, and for DORINFO names the node, from the last part of its path. The
 * name is put in small letters, compared with the fixed names, then tried as the two numbered
 * dorinfo forms; no match gives nullopt.
 */
#include "door/drop_file_name.hpp"

#include <cctype>
#include <charconv>
#include <string>

#include "door/node.hpp"

namespace {

// The whole text has to be the number: "12x" stops from_chars before the end and is refused, as is
// 65536, past highest_node.
std::optional<int> digits(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
      value > highest_node) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<DropFileName> drop_file_name(std::string_view path) {
  if (auto slash = path.rfind('/'); slash != std::string_view::npos) path.remove_prefix(slash + 1);
  std::string name;
  for (char c : path) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  using Format = DropFile::Format;
  if (name == "door32.sys") return DropFileName{Format::door32_sys};
  if (name == "door.sys") return DropFileName{Format::door_sys};
  if (name == "chain.txt") return DropFileName{Format::chain_txt};
  // Matched ahead of the numbered forms: there ".def" would be tried as dorinfo.N and fail on its
  // letters.
  if (name == "dorinfo.def") return DropFileName{Format::dorinfo, 1};
  std::string_view rest(name);
  if (rest.substr(0, 7) != "dorinfo") return std::nullopt;
  rest.remove_prefix(7);
  // dorinfoN.def, N one digit
  if (rest.size() == 5 && rest.substr(1) == ".def" &&
      std::isdigit(static_cast<unsigned char>(rest[0]))) {
    return DropFileName{Format::dorinfo, rest[0] - '0'};
  }
  // dorinfo.N
  if (rest.size() > 1 && rest[0] == '.') {
    if (auto node = digits(rest.substr(1))) return DropFileName{Format::dorinfo, *node};
  }
  return std::nullopt;
}

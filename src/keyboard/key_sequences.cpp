#include "keyboard/key_sequences.hpp"

namespace key_sequences {
namespace {

// One sequence a terminal sends for a key. `introducer` is '[' for CSI and
// 'O' for SS3; `number` is the first parameter of the "CSI n ~" form and 0
// for the letter forms, whose parameters are only modifiers.
struct Sequence {
  char introducer;
  int number;
  char final_byte;
  Key key;
};

// clang-format off
constexpr Sequence sequences[] = {
    {'[', 0, 'A', keys::up},          // everyone, normal cursor mode
    {'[', 0, 'B', keys::down},        //
    {'[', 0, 'C', keys::right},       //
    {'[', 0, 'D', keys::left},        //
    {'O', 0, 'A', keys::up},          // application cursor mode: xterm, VTE, PuTTY, rxvt, tmux
    {'O', 0, 'B', keys::down},        //
    {'O', 0, 'C', keys::right},       //
    {'O', 0, 'D', keys::left},        //
    {'[', 0, 'H', keys::home},        // xterm, VTE, Windows Terminal, SyncTERM
    {'O', 0, 'H', keys::home},        // xterm, VTE in application mode
    {'[', 1, '~', keys::home},        // tmux, screen, Linux console, PuTTY
    {'[', 7, '~', keys::home},        // rxvt
    {'[', 0, 'F', keys::end},         // xterm, VTE, Windows Terminal
    {'O', 0, 'F', keys::end},         // xterm, VTE in application mode
    {'[', 4, '~', keys::end},         // tmux, screen, Linux console, PuTTY
    {'[', 8, '~', keys::end},         // rxvt
    {'[', 0, 'K', keys::end},         // SyncTERM
    {'[', 2, '~', keys::insert},      // everyone but SyncTERM
    {'[', 0, '@', keys::insert},      // SyncTERM
    {'[', 3, '~', keys::del},         // everyone but SyncTERM (which sends 7F)
    {'[', 5, '~', keys::page_up},     // everyone but SyncTERM
    {'[', 6, '~', keys::page_down},   //
    {'[', 0, 'V', keys::page_up},     // SyncTERM
    {'[', 0, 'U', keys::page_down},   // SyncTERM
    {'O', 0, 'P', keys::f1},          // xterm, VTE, tmux, Windows Terminal
    {'O', 0, 'Q', keys::function_key(2)},
    {'O', 0, 'R', keys::function_key(3)},
    {'O', 0, 'S', keys::function_key(4)},
    {'[', 0, 'P', keys::f1},          // xterm F1-F4 with a modifier: CSI 1;m P
    {'[', 0, 'Q', keys::function_key(2)},
    // (CSI 1;m R, xterm's F3 with a modifier, is a cursor report's shape:
    // never taken for the key.)
    {'[', 0, 'S', keys::function_key(4)},
    {'[', 11, '~', keys::f1},         // rxvt, PuTTY, SyncTERM
    {'[', 12, '~', keys::function_key(2)},
    {'[', 13, '~', keys::function_key(3)},
    {'[', 14, '~', keys::function_key(4)},
    {'[', 15, '~', keys::function_key(5)},  // everyone
    {'[', 17, '~', keys::function_key(6)},
    {'[', 18, '~', keys::function_key(7)},
    {'[', 19, '~', keys::function_key(8)},
    {'[', 20, '~', keys::function_key(9)},
    {'[', 21, '~', keys::function_key(10)},
    {'[', 23, '~', keys::f11},
    {'[', 24, '~', keys::f12},
    {'O', 0, 'd', keys::ctrl_left},   // rxvt
    {'O', 0, 'c', keys::ctrl_right},  // rxvt
    {'O', 0, 'M', keys::enter},       // keypad Enter in application keypad mode
    {'O', 0, 'j', keys::character('*')},  // the keypad in application keypad mode,
    {'O', 0, 'k', keys::character('+')},  // left on by an earlier program
    {'O', 0, 'm', keys::character('-')},
    {'O', 0, 'n', keys::character('.')},
    {'O', 0, 'o', keys::character('/')},
    {'O', 0, 'p', keys::character('0')},
    {'O', 0, 'q', keys::character('1')},
    {'O', 0, 'r', keys::character('2')},
    {'O', 0, 's', keys::character('3')},
    {'O', 0, 't', keys::character('4')},
    {'O', 0, 'u', keys::character('5')},
    {'O', 0, 'v', keys::character('6')},
    {'O', 0, 'w', keys::character('7')},
    {'O', 0, 'x', keys::character('8')},
    {'O', 0, 'y', keys::character('9')},
    {'[', 0, 'Z', keys::shift_tab},   // everyone
};
// clang-format on

// Keys whose Ctrl form the PC keyboard reports with its own code.
struct CtrlForm {
  Key plain;
  Key with_ctrl;
};
constexpr CtrlForm ctrl_forms[] = {
    {keys::left, keys::ctrl_left},
    {keys::right, keys::ctrl_right},
    {keys::end, keys::ctrl_end},
    {keys::enter, keys::ctrl_enter},
};

}  // namespace

Key with_modifier(Key key, int modifier) {
  if (modifier < 1 || ((modifier - 1) & 4) == 0) return key;
  for (const auto& form : ctrl_forms) {
    if (form.plain == key) return form.with_ctrl;
  }
  return key;
}

std::optional<Key> find(char introducer, int number, char final_byte) {
  for (const auto& sequence : sequences) {
    if (sequence.introducer == introducer && sequence.number == number &&
        sequence.final_byte == final_byte) {
      return sequence.key;
    }
  }
  return std::nullopt;
}

std::optional<Key> character_code_key(int code, int modifier) {
  switch (code) {
    case 13:
      return with_modifier(keys::enter, modifier);
    case 9:
      return keys::tab;
    case 27:
      return keys::escape;
    case 127:
    case 8:
      return keys::backspace;
    default:
      if (code >= 0x20 && code < 0x7F) return keys::character(static_cast<std::uint8_t>(code));
      return std::nullopt;
  }
}

std::optional<std::vector<int>> parameters(const std::string& params) {
  std::vector<int> numbers{0};
  for (char c : params) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      // Past six digits a number means nothing more: it stops growing.
      if (numbers.back() < 100000) numbers.back() = numbers.back() * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  return numbers;
}

}  // namespace key_sequences

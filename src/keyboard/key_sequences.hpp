#pragma once
#include <optional>
#include <string>
#include <vector>

#include "keyboard/key.hpp"

// The sequences terminals send for keys (xterm, VTE, rxvt, the Linux
// console, PuTTY, screen and tmux, SyncTERM and the BBS terminals), read
// into the PC keys they stand for.
namespace key_sequences {

// The key of a sequence: `introducer` '[' for CSI and 'O' for SS3,
// `number` the first parameter of the "CSI n ~" form (0 for the letter
// forms, whose parameters are only modifiers), and its final byte.
std::optional<Key> find(char introducer, int number, char final_byte);
// The parameter m = 1 + (Shift 1, Alt 2, Ctrl 4); Ctrl is what matters here.
Key with_modifier(Key key, int modifier);
// A key reported by its character code: xterm's modifyOtherKeys
// (CSI 27;m;code~) and the kitty keyboard protocol (CSI code;m u).
std::optional<Key> character_code_key(int code, int modifier);
// The numeric parameters of a sequence, one at least (0 where none is
// given), or nothing if it has private or intermediate bytes, which no key
// sequence uses.
std::optional<std::vector<int>> parameters(const std::string& params);

}  // namespace key_sequences

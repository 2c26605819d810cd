#pragma once
#include <array>
#include <cstddef>
#include <string_view>

// The words the form says to a caller beyond the Parts' own texts, each a
// board text of its own, `words.NAME` in the board file: one line of at
// most 79 characters in CP437. A board file without them says the built-in
// board's.
enum class Words {
  handle_needed,  // an empty handle, asked again
  plain_intro,    // the plain form's first line, how it works
  press_any_key,  // the plain sign-off's last line
  press_enter,    // the same where the client sends whole lines
  key_refused,    // a key the plain form does not take
  too_long,       // past an answer's 255 characters
};
inline constexpr std::size_t words_count = 6;

struct WordsKey {
  Words words;
  std::string_view key;
};
inline constexpr std::array<WordsKey, words_count> words_keys{{
    {Words::handle_needed, "words.handle_needed"},
    {Words::plain_intro, "words.plain_intro"},
    {Words::press_any_key, "words.press_any_key"},
    {Words::press_enter, "words.press_enter"},
    {Words::key_refused, "words.key_refused"},
    {Words::too_long, "words.too_long"},
}};

// A line of the words: at most this many characters.
inline constexpr std::size_t words_most = 79;

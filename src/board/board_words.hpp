#pragma once
#include <array>
#include <cstddef>
#include <string_view>

// The words the form says to a caller beyond the form's fixed texts, each a
// board text of its own, `words.NAME` in the board file: one line of at
// most 79 characters in CP437 (the window's message, wrapped to the
// window, more). A board file without them says the built-in board's.
// A caller of the web page leaves with the page's Leave button: the words
// that name the key to leave have a web caller's own.
enum class Words {
  handle_needed,  // an empty handle, asked again
  plain_intro,    // the plain form's first line, how it works
  plain_intro_web,
  window_small,  // a window too small for the form ({least} and {size} filled in)
  window_small_web,
  press_any_key,  // the plain sign-off's last line
  press_enter,    // the same where the client sends whole lines
  key_refused,    // a key the plain form does not take
  too_long,       // past an answer's 255 characters
  // An answer its kind does not take ({choices}, {range}, {min}, {max} filled in).
  refused_needed,
  refused_yes_no,
  refused_choice,
  refused_number,
  refused_date,
  refused_phone,
  refused_email,
  refused_length,
  range_both,   // the {range} of a number or a date bounded both ways
  range_least,  // bounded below only
  range_most,   // bounded above only
};
inline constexpr std::size_t words_count = 20;

// A line of the words: at most this many characters.
inline constexpr std::size_t words_most = 79;

struct WordsKey {
  Words words;
  std::string_view key;
  std::size_t most = words_most;
};
inline constexpr std::array<WordsKey, words_count> words_keys{{
    {Words::handle_needed, "words.handle_needed"},
    {Words::plain_intro, "words.plain_intro"},
    {Words::plain_intro_web, "words.plain_intro_web"},
    {Words::window_small, "words.window_small", 2 * words_most},
    {Words::window_small_web, "words.window_small_web", 2 * words_most},
    {Words::press_any_key, "words.press_any_key"},
    {Words::press_enter, "words.press_enter"},
    {Words::key_refused, "words.key_refused"},
    {Words::too_long, "words.too_long"},
    {Words::refused_needed, "words.refused_needed"},
    {Words::refused_yes_no, "words.refused_yes_no"},
    {Words::refused_choice, "words.refused_choice"},
    {Words::refused_number, "words.refused_number"},
    {Words::refused_date, "words.refused_date"},
    {Words::refused_phone, "words.refused_phone"},
    {Words::refused_email, "words.refused_email"},
    {Words::refused_length, "words.refused_length"},
    {Words::range_both, "words.range_both"},
    {Words::range_least, "words.range_least"},
    {Words::range_most, "words.range_most"},
}};

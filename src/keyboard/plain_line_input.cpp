#include "keyboard/plain_line_input.hpp"

#include <optional>

#include "keyboard/line_editor.hpp"
#include "run/answer_text.hpp"
#include "run/run_ending.hpp"

namespace {

constexpr std::uint8_t ctrl_r = 0x12;  // write the line again
constexpr std::uint8_t ctrl_u = 0x15;
constexpr std::uint8_t ctrl_w = 0x17;  // erase the word before the cursor

// What a refused key is told, in words, once an answer: a screen reader
// may not voice the bell.

// The key as the line editor takes it on a plain screen, or nothing when
// it means nothing there: the cursor stays at the end of the text, so the
// keys that move it or edit under it do nothing, and a control character
// (other than the editing ones and those an answer refuses) shows nothing.
std::optional<Key> plain_key(Key key) {
  if (key.glyph) return key;
  if (key.is_character()) {
    switch (key.ascii) {
      case ctrl_u:
        return keys::escape;
      case ctrl_r:
      case ctrl_w:
      case keys::ctrl_c.ascii:
      case keys::backspace.ascii:
      case keys::tab.ascii:
      case keys::enter.ascii:
      case keys::escape.ascii:
        return key;
      default:
        // Refused, as in every answer; any other control shows nothing.
        if (key.ascii < 0x20 && !answer_text::breaks_the_line(key.ascii)) return std::nullopt;
        return key;
    }
  }
  if (key == keys::left || key == keys::right || key == keys::home || key == keys::end ||
      key == keys::del || key == keys::insert || key == keys::ctrl_left ||
      key == keys::ctrl_right || key == keys::ctrl_end) {
    return std::nullopt;
  }
  return key;  // the rest beep or do nothing, as the editor has it
}

// What changed at the end of the text: the characters no longer there
// erased, the new ones written.
void echo(PlainScreen& screen, const std::string& before, const std::string& after) {
  std::size_t common = 0;
  while (common < before.size() && common < after.size() && before[common] == after[common])
    ++common;
  for (std::size_t n = before.size() - common; n > 0; --n) screen.erase_last();
  screen.write(std::string_view(after).substr(common));
}

}  // namespace

std::string read_plain_line(PlainScreen& screen, KeySource& keys, std::string_view prompt,
                            const PlainLineWords& words, const AnswerCheck& check) {
  screen.write(prompt);
  screen.prompt();
  LineEditor editor;
  editor.preset(check.preset);
  // A client that shows its own line is shown no preset: it has none.
  if (screen.echoing()) {
    screen.write(editor.text());
  } else {
    editor.preset({});
  }
  bool limit_said = false, key_said = false;
  for (;;) {
    std::optional<Key> key = plain_key(keys.wait_key());
    if (!key) continue;
    // A client in line mode shows its own line, and its line end.
    bool echoing = screen.echoing();
    bool control = !key->glyph && key->is_character();
    if (control && key->ascii == ctrl_r) {
      if (echoing) screen.repeat_line();
      continue;
    }
    std::string before = editor.text();
    LineEditor::Outcome outcome = LineEditor::Outcome::edited;
    if (control && key->ascii == ctrl_w) {
      // The word before the cursor, which stands at the end.
      for (std::size_t n = before.size() - LineEditor::word_start_before(before, before.size());
           n > 0; --n)
        editor.apply(keys::backspace);
    } else {
      outcome = editor.apply(*key);
    }
    if (echoing) echo(screen, before, editor.text());
    switch (outcome) {
      case LineEditor::Outcome::refused:
      case LineEditor::Outcome::edited_then_refused: {
        keys.beep();
        // The limit, or a key the form does not take: said once an answer.
        bool at_limit =
            editor.text().size() >= LineEditor::max_length &&
            (key->glyph || (key->is_character() && !answer_text::breaks_the_line(key->ascii)));
        bool& said = at_limit ? limit_said : key_said;
        if (!said) screen.say_aside(at_limit ? words.too_long : words.key_refused);
        said = true;
        break;
      }
      case LineEditor::Outcome::cancelled:
        throw RunInterrupted{RunEnding::break_key};
      case LineEditor::Outcome::done:
        if (check.refusal) {
          if (auto refused = check.refusal(editor.text())) {
            // Said each time, the line written again to be edited; a client
            // that sends whole lines types the whole answer again.
            keys.beep();
            screen.say_aside(*refused);
            if (echoing) {
              screen.repeat_line();
            } else {
              editor.preset({});
            }
            break;
          }
        }
        if (echoing) screen.write("\r\n");
        return editor.text();
      case LineEditor::Outcome::edited:
      case LineEditor::Outcome::ignored:
        break;
    }
  }
}

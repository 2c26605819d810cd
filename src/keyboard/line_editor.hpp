#pragma once
#include <cstddef>
#include <string>

#include "keyboard/key.hpp"
#include "run/answer_text.hpp"

// The edited line of one answer: its text, a cursor index into it and the
// insert mode, which is off at the start of every line.
class LineEditor {
 public:
  static constexpr std::size_t max_length = answer_text::longest;

  // `edited_then_refused`: the key changed the text or the mode before it was
  // refused (a Tab that filled the text up, Right at a full text in insert
  // mode): it beeps, and the change is shown.
  enum class Outcome { edited, ignored, refused, edited_then_refused, done, cancelled };
  Outcome apply(Key key);
  // The line holds `text` (at most max_length), the cursor at its end.
  void preset(std::string_view text) {
    text_ = std::string(text.substr(0, max_length));
    cursor_ = text_.size();
  }

  const std::string& text() const { return text_; }
  // Where the word before `index` starts: the blanks and marks before it
  // skipped, then its letters and digits (CP437's letters among them), as
  // Ctrl+Left moves.
  static std::size_t word_start_before(const std::string& text, std::size_t index);
  std::size_t cursor() const { return cursor_; }
  bool insert_mode() const { return insert_mode_; }

 private:
  Outcome apply_key(Key key);
  Outcome type(std::uint8_t ch);
  Outcome move_to(std::size_t index);

  std::string text_;
  std::size_t cursor_ = 0;
  bool insert_mode_ = false;
};

#include "keyboard/line_editor.hpp"

#include <cctype>

#include "run/answer_text.hpp"

namespace {

// The CP437 letters beside a to z: the accented Latin ones (Ç ü é ... Ñ,
// ÿ Ö Ü), ƒ, the ordinal indicators ª º, the Greek ones (α ß Γ π Σ σ µ τ Φ
// Θ Ω δ φ ε) and ⁿ. The word moves jump over words of them as of any.
constexpr bool is_cp437_letter(std::uint8_t ch) {
  return (ch >= 0x80 && ch <= 0x9A) || ch == 0x9F || (ch >= 0xA0 && ch <= 0xA7) ||
         (ch >= 0xE0 && ch <= 0xEB) || ch == 0xED || ch == 0xEE || ch == 0xFC;
}

bool is_word_char(char c) {
  auto ch = static_cast<std::uint8_t>(c);
  return std::isalnum(ch) != 0 || is_cp437_letter(ch);
}

}  // namespace

std::size_t LineEditor::word_start_before(const std::string& text, std::size_t index) {
  while (index > 0 && !is_word_char(text[index - 1])) --index;
  while (index > 0 && is_word_char(text[index - 1])) --index;
  return index;
}

LineEditor::Outcome LineEditor::type(std::uint8_t ch) {
  if (answer_text::breaks_the_line(ch)) return Outcome::refused;
  if (insert_mode_ || cursor_ == text_.size()) {
    if (text_.size() >= max_length) return Outcome::refused;
    text_.insert(cursor_, 1, static_cast<char>(ch));
  } else {
    text_[cursor_] = static_cast<char>(ch);
  }
  ++cursor_;
  return Outcome::edited;
}

// Moving keys are editing keys that turn insert mode off.
LineEditor::Outcome LineEditor::move_to(std::size_t index) {
  insert_mode_ = false;
  cursor_ = index;
  return Outcome::edited;
}

LineEditor::Outcome LineEditor::apply(Key key) {
  std::size_t size = text_.size(), cursor = cursor_;
  bool insert_mode = insert_mode_;
  Outcome outcome = apply_key(key);
  if (outcome == Outcome::refused &&
      (text_.size() != size || cursor_ != cursor || insert_mode_ != insert_mode)) {
    return Outcome::edited_then_refused;
  }
  return outcome;
}

LineEditor::Outcome LineEditor::apply_key(Key key) {
  if (key.glyph) return type(key.ascii);
  if (key.is_character()) {
    switch (key.ascii) {
      case keys::enter.ascii:
        return Outcome::done;
      case keys::ctrl_c.ascii:
        return Outcome::cancelled;
      case keys::ctrl_enter.ascii:
        return Outcome::ignored;
      case keys::backspace.ascii:
        if (cursor_ > 0) {
          text_.erase(--cursor_, 1);
        } else if (!text_.empty()) {
          text_.erase(0, 1);  // at the start it takes the character under the cursor
        }
        return Outcome::edited;
      case keys::tab.ascii:
        for (std::size_t n = 8 - cursor_ % 8; n > 0; --n) {
          if (type(' ') == Outcome::refused) return Outcome::refused;
        }
        return Outcome::edited;
      case keys::escape.ascii:
        text_.clear();
        return move_to(0);
      default:
        return type(key.ascii);
    }
  }
  if (key == keys::insert) {
    insert_mode_ = !insert_mode_;
    return Outcome::edited;
  }
  if (key == keys::del) {
    if (cursor_ < text_.size()) text_.erase(cursor_, 1);
    return Outcome::edited;
  }
  if (key == keys::left) return move_to(cursor_ > 0 ? cursor_ - 1 : 0);
  if (key == keys::right) {
    if (cursor_ < text_.size()) return move_to(cursor_ + 1);
    insert_mode_ = false;
    return type(' ');
  }
  if (key == keys::home) return move_to(0);
  if (key == keys::end) return move_to(text_.size());
  if (key == keys::ctrl_left) return move_to(word_start_before(text_, cursor_));
  if (key == keys::ctrl_right) {
    std::size_t i = cursor_;
    while (i < text_.size() && is_word_char(text_[i])) ++i;
    while (i < text_.size() && !is_word_char(text_[i])) ++i;
    return move_to(i);
  }
  if (key == keys::ctrl_end) {
    text_.erase(cursor_);
    return move_to(cursor_);
  }
  if (key == keys::up || key == keys::down || key == keys::page_up || key == keys::page_down ||
      key == keys::refused || keys::is_alt_letter(key)) {
    return Outcome::refused;
  }
  return Outcome::ignored;  // function keys and anything else without a meaning here
}

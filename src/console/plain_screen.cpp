#include "console/plain_screen.hpp"

#include "console/cp437.hpp"

void PlainScreen::write(std::string_view cp437_text) {
  for (char c : cp437_text) {
    if (c == '\r' || c == '\n') {
      pending_ += c;
      if (c == '\r') line_.clear();
    } else {
      cp437::append_glyph(pending_, static_cast<std::uint8_t>(c), charset_ == Charset::cp437);
      line_ += c;
    }
  }
}

void PlainScreen::erase_last() {
  if (line_.empty()) return;
  line_.pop_back();
  pending_ += "\b \b";
}

void PlainScreen::flush() {
  if (!pending_.empty()) device_.write(pending_);
  pending_.clear();
  if (prompt_due_) device_.go_ahead();
  prompt_due_ = false;
}

void PlainScreen::repeat_line() { write("\r\n" + std::string(line_)); }

void PlainScreen::notice(std::string_view text) {
  if (text.empty()) return;  // what was written stays: there is nothing to clear
  // The answer being typed is written again below it, where the program
  // echoes; a line-mode client keeps its own.
  std::string typed = echoing() ? line_ : std::string();
  write((line_.empty() ? "" : "\r\n") + std::string(text) + "\r\n" + typed);
}

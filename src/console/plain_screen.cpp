#include "console/plain_screen.hpp"

#include "console/cp437.hpp"

void PlainScreen::write(std::string_view cp437_text) {
  for (char c : cp437_text) {
    if (c == '\r' || c == '\n') {
      pending_ += c;
      if (c == '\r') {
        line_.clear();
        shown_from_ = 0;
      }
    } else {
      cp437::append_glyph(pending_, static_cast<std::uint8_t>(c), charset_ == Charset::cp437);
      line_ += c;
    }
  }
}

void PlainScreen::erase_last() {
  if (line_.empty()) return;
  line_.pop_back();
  // A character written on an earlier row (before words said aside) is
  // gone from the line all the same; only one on this row is rubbed out.
  if (line_.size() >= shown_from_) {
    pending_ += "\b \b";
  } else {
    shown_from_ = line_.size();
  }
}

void PlainScreen::bell() {
  // One bell a flush, where the first refused key was: a paste of a
  // thousand of them rings once.
  if (!bell_) pending_ += '\a';
  bell_ = true;
}

void PlainScreen::flush() {
  bell_ = false;
  if (!pending_.empty()) device_.write(pending_);
  pending_.clear();
  if (prompt_due_) device_.go_ahead();
  prompt_due_ = false;
}

void PlainScreen::repeat_line() {
  std::string line = std::move(line_);
  line_.clear();
  if (line.size() > shown_from_) pending_ += "\r\n";  // else the row is new and empty
  shown_from_ = 0;
  write(line);
}

void PlainScreen::say_aside(std::string_view text) {
  pending_ += at_line_start() ? "" : "\r\n";
  std::string line = std::move(line_);
  write(std::string(text) + "\r\n");
  line_ = std::move(line);
  shown_from_ = line_.size();
}

void PlainScreen::notice(std::string_view text) {
  if (text.empty()) return;  // what was written stays: there is nothing to clear
  // The answer being typed is written again below it, where the program
  // echoes; a line-mode client keeps its own.
  bool retyped = echoing();
  say_aside(text);
  if (!retyped) return;
  std::string line = std::move(line_);
  line_.clear();
  shown_from_ = 0;
  write(line);
}

/*
 * Collects labelled answer lines in a fixed buffer and passes them to the medium in blocks. open()
 * settles the name and comes first; write_answer_line() feeds append(), which calls write_out()
 * when the buffer is full, and close() sends the rest. Running byte counts tell which lines have
 * arrived.
 */
#include "file/application_file.hpp"

#include "console/cp437.hpp"
#include "file/application_format.hpp"
#include "file/file_name_check.hpp"
#include "run/run_error.hpp"

void ApplicationFile::open(AnswerSet& answers) {
  answers.file_stem = file_stem_of(answers.handle());
  stem_ = names_ == HandleNames::made_safe ? safe_file_stem(answers.file_stem) : answers.file_stem;
  std::string checked = check_file_name(stem_ + std::string(application_format::extension));
  disk_name_ = disk_file_name(checked);
  medium_.open(disk_name_);
  buffered_ = 0;
  cut_pending_ = true;
  open_ = true;
}

void ApplicationFile::write_answer_line(std::string_view label, std::string_view answer) {
  append(label);
  append(answer);
  append(application_format::line_end);
  line_ends_.push_back(handed_);
}

std::string ApplicationFile::shown_name() const {
  if (stem_.empty()) return {};
  std::string on_medium = medium_.name();
  if (on_medium.empty() || on_medium == disk_name_) return display_file_name(stem_);
  return cp437::from_utf8(on_medium);
}

std::size_t ApplicationFile::lines_on_medium() const {
  // Line ends are in rising order, so the count stops at the first one not reached: ends 20 and
  // 600 with 512 bytes on the medium give 1.
  std::size_t lines = 0;
  while (lines < line_ends_.size() && line_ends_[lines] <= on_medium_) ++lines;
  return lines;
}

void ApplicationFile::append(std::string_view bytes) {
  for (char byte : bytes) {
    if (buffered_ == buffer_size) write_out();
    buffer_[buffered_++] = byte;
    ++handed_;
  }
}

void ApplicationFile::write_out() {
  // close() comes here even with an empty buffer, so the cut happens though no line was written.
  if (cut_pending_) {
    cut_pending_ = false;
    medium_.cut();
  }
  // The block leaves the buffer before it is written: a failed one is lost.
  std::size_t count = buffered_;
  std::size_t first = handed_ - buffered_;
  buffered_ = 0;
  std::size_t written = medium_.write(std::string_view(buffer_.data(), count));
  if (first == on_medium_) on_medium_ += written;  // after a lost block, nothing later counts
  if (written < count) {
    open_ = false;
    medium_.close_quietly();
    throw RunError("Disk full");
  }
}

void ApplicationFile::close() {
  if (!open_) return;
  try {
    write_out();
    medium_.sync();
  } catch (const RunError&) {
    // After a short write, write_out() has already closed the medium and cleared open_; this keeps
    // it from being closed twice.
    if (open_) medium_.close_quietly();
    open_ = false;
    throw;
  }
  open_ = false;
  medium_.close();
}

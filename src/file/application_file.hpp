#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "file/answer_set.hpp"
#include "file/file_medium.hpp"

// The file a run produces: one labelled line per answer (the label of its
// line in the board's questionnaire, then the answer), CR LF after each,
// written through a 512-byte buffer. An existing file of the same name keeps
// its old content until the first write-out, which cuts it.
class ApplicationFile {
 public:
  static constexpr std::size_t buffer_size = 512;

  // How a handle names the file: as a local run has it, where a handle a
  // DOS name cannot hold is "Bad file name"; or, in a caller's run (door
  // mode, every connection), made safe, so that no handle ends the run
  // (safe_file_stem).
  enum class HandleNames { checked, made_safe };

  explicit ApplicationFile(FileMedium& medium, HandleNames names = HandleNames::checked)
      : medium_(medium), names_(names) {}

  // Sets the answers' file_stem from the handle, checks the name (made
  // safe first, where names are) and opens the file.
  void open(AnswerSet& answers);
  // Appends the label, the answer and CR LF.
  void write_answer_line(std::string_view label, std::string_view answer);
  // Writes out what is buffered, syncs and closes; nothing when not open.
  void close();
  bool is_open() const { return open_; }
  // Where the application went, when not under its own name (for the log).
  std::string note() const { return medium_.note(); }
  // The file's name as the caller is shown it (CP437): the stem in capitals
  // and ".APP", or the name the medium gave it where that is another (one
  // of its own beside a planted file); empty before the handle names it.
  std::string shown_name() const;
  // How many whole lines have reached the medium so far.
  std::size_t lines_on_medium() const;

 private:
  void append(std::string_view bytes);
  void write_out();

  FileMedium& medium_;
  HandleNames names_;
  std::string stem_;       // the stem the file is named by
  std::string disk_name_;  // the name it was opened by
  std::array<char, buffer_size> buffer_{};
  std::size_t buffered_ = 0;
  std::size_t handed_ = 0;              // bytes handed to the file
  std::size_t on_medium_ = 0;           // bytes that reached the medium
  std::vector<std::size_t> line_ends_;  // where each line handed over ends
  bool cut_pending_ = false;
  bool open_ = false;
};

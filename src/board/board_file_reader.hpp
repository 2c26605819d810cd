#pragma once
#include <map>
#include <string>
#include <string_view>

#include "board/board_text_rules.hpp"

// The lines of a board file as keys and values, before any rule of what
// they say: one `key = value` a line; blank lines and lines starting with #
// (however far indented) are comments; a value with blanks at either end
// is written in double quotes; a byte-order mark at the start is no part of
// the text; CR LF ends a line as LF does. A key given twice and a line that
// is no key = value are faults. Of every fault found, the one earliest in
// the file is said, "LINE:COLUMN: what", columns counted in characters.
class BoardFileReader {
 public:
  // A value as it stands in the file: where it is, for the messages.
  struct Value {
    std::string text;
    int line = 0;
    int column = 0;      // of its first character
    int key_column = 0;  // of its key's first character
  };

  explicit BoardFileReader(std::string_view text);

  const std::string& problem() const { return problem_; }
  bool sound() const { return problem_.empty(); }
  // Records a fault, unless one earlier in the file was.
  void fault(int line, int column, const std::string& what);
  // The value of a key; a fault when a needed one is missing.
  const Value* value(const std::string& key, bool needed);
  // Every key and value, in the order of the keys.
  const std::map<std::string, Value>& values() const { return values_; }
  // The line after the last, where a missing key is said to be.
  int end_line() const { return lines_ + 1; }

 private:
  void entry(std::string_view line, int number);

  std::map<std::string, Value> values_;
  std::string problem_;
  int fault_line_ = 0;  // of the fault said
  int lines_ = 0;
};

// "1 character", "20 characters".
std::string characters(std::size_t count);

// A text's fault in words, "is too long (1 to 20 characters)".
std::string fault_words(TextFault fault, TextLength length);

#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the questionnaire a file is read by says of one answer: its file
// label ("Real Name: ", CP437), its kind's name, whether it must be
// answered, and the earlier answer its group is asked only after (by that
// answer's label without its colon and blanks, and the value it holds, or
// does not).
struct AskedAnswer {
  struct Condition {
    std::string label;
    bool is = true;
    std::string value;
  };
  std::string label;
  std::string kind = "text";
  bool required = false;
  bool reply_to = false;      // it holds the applicant's address
  bool kept_private = false;  // --show alone shows it
  std::optional<Condition> asked_if;

  AskedAnswer(std::string file_label)
      : label(std::move(file_label)) {}                       // NOLINT: a label is a free answer
  AskedAnswer(const char* file_label) : label(file_label) {}  // NOLINT
};

// The answers of the questionnaire a file is read by, in the order it asks them.
using FileLabels = std::vector<AskedAnswer>;

// One line of an application file read back: its label, the answer (CP437,
// as the caller typed it), whether it is one of the questionnaire's (and
// its kind then).
struct RecordedAnswer {
  std::string label;
  std::string text;
  bool asked = true;     // false: a label the questionnaire does not ask
  bool suspect = false;  // it held a line end or 1Ah: a line of it may pass for another
  std::string kind = {};
  bool reply_to = false;
  bool kept_private = false;
};

// What an application file holds, read back by the file labels of the
// questionnaire in use: each labelled line's answer, in the file's order.
// A run that a hang-up or a crash cut short leaves the first lines only,
// and perhaps half a line: the file is then incomplete, with the answers it
// has; a file with nothing in it yet is one whose run is under way (its
// lines wait in the run's buffer) or ended before anything was written.
// The form writes its lines in order, each ended by CR LF, and an answer
// holds no CR, LF or 1Ah; an older file whose answer held them reads as the
// form wrote it (a line that is not the next label is the answer before it,
// continued) and that answer is suspect. A line that has none of the
// questionnaire's labels, from a file written under other questions, is
// read by its own label, up to the first ": ".
struct ApplicationRecord {
  std::vector<RecordedAnswer> answers;
  // The labels of the answers whose group the form did not ask (its
  // ask_if did not hold): no line of theirs is in the file.
  std::vector<std::string> skipped;
  std::size_t asked = 0;  // how many answers the questionnaire asked this caller
  // Every one asked, the required ones answered, each line ended by CR LF.
  bool complete = false;

  // Of the answers the questionnaire asks.
  int answers_present() const;
  int answers_not_asked() const;
  bool any_suspect() const;
  bool nothing_written() const { return answers.empty(); }
  // The answer under a label, or nothing.
  const RecordedAnswer* find(std::string_view label) const;
  // The first line's answer: the handle, under any questionnaire.
  std::string handle() const { return answers.empty() ? std::string() : answers.front().text; }
};

struct ApplicationReading {
  std::optional<ApplicationRecord> record;
  std::string problem;  // why the text is not an application
};

// Reads the text of a file; one that holds a NUL byte, or whose first line
// has no label, is not an application.
ApplicationReading read_application(std::string_view text, const FileLabels& labels);

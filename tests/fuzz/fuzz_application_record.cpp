// Arbitrary bytes as an application file read back for the sysop: a
// reading is a record or a problem; what --list and --show print of it
// holds no control byte but the line ends the reports themselves write,
// in either character set, and the JSON none at all inside its strings.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/built_in_board.hpp"
#include "review/application_report.hpp"
#include "sysop/asked_answers.hpp"
#include "review/list_writer.hpp"

namespace {

// A byte that would act on the sysop's terminal instead of showing.
bool acts_on_a_terminal(char c) {
  auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && c != '\n') || byte == 0x7F;
}

void check_printable(const std::string& text) {
  for (char c : text) {
    if (acts_on_a_terminal(c)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  static const FileLabels labels = asked_answers(built_in_board().questions);
  ApplicationReading reading = read_application(text, labels);
  if (reading.record.has_value() == !reading.problem.empty()) std::abort();
  if (!reading.record) return 0;
  ApplicationEntry entry;
  entry.name = "FUZZ.APP";
  entry.size = size;
  entry.record = *reading.record;
  if (entry.record.answers_present() > 18) std::abort();
  if (entry.record.complete && entry.record.answers_present() != 18) std::abort();
  for (bool utf8 : {true, false}) {
    check_printable(show_text(entry, utf8));
    check_printable(list_table({entry}, labels, utf8));
  }
  check_printable(show_json(entry));
  return 0;
}

#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The lines of a drop file, as boards write them: CR LF or LF ended, with a
// trailing end-of-file byte 1Ah, trailing blanks and a trailing empty line
// tolerated. The values are read with their line number in the problem
// when one is wrong; the first problem is the one kept.
class DropFileLines {
 public:
  explicit DropFileLines(std::string_view text);

  std::size_t count() const { return lines_.size(); }
  // A whole number from 0 to `most` on line `number` (1-based), blanks
  // around it allowed; `what` names it in the problem ("seconds left").
  std::optional<int> number(std::size_t number, const char* what, int most);
  // The line's text without the blanks around it.
  std::string_view text(std::size_t number) const;
  // Records a problem with line `number`, unless one is recorded already.
  void fault(std::size_t number, const std::string& what);

  const std::string& problem() const { return problem_; }

 private:
  std::vector<std::string_view> lines_;
  std::string problem_;
};

#pragma once
#include <stdexcept>
#include <string>

// A failure that ends the run. It carries the text the caller sees; `where`
// names the operation in which it was raised and is filled in by the step
// that called it when the raiser left it empty.
class RunError : public std::runtime_error {
 public:
  explicit RunError(std::string message, std::string where = {})
      : std::runtime_error(message), message_(std::move(message)), where_(std::move(where)) {}
  const std::string& message() const { return message_; }
  const std::string& where() const { return where_; }
  void set_where(std::string where) { where_ = std::move(where); }

 private:
  std::string message_;
  std::string where_;
};

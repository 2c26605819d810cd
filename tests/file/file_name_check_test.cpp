#include "file/file_name_check.hpp"

#include <gtest/gtest.h>

#include "run/run_error.hpp"

namespace {

// What the check makes of a handle: the checked name, or the failure's message.
std::string outcome(const std::string& handle) {
  try {
    return check_file_name(file_stem_of(handle) + ".APP");
  } catch (const RunError& error) {
    return "error: " + error.message();
  }
}

TEST(FileNameCheck, HandlesAndTheirNames) {
  struct Case {
    std::string handle;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"abc", "ABC.APP"},
      {"CoolDude", "COOLDUDE.APP"},
      {"LongerThanEight", "LONGERTH.APP"},     // the first eight only
      {"a b", "A B.APP"},                       // a blank stays
      {"  ", "  .APP"},
      {"\x81\x9a" "ber", "\x81\x9a" "BER.APP"},  // bytes from 80 up stay as they are
      {"x~!@#$%^", "X~!@#$%^.APP"},
      {"ab&'()-_", "AB&'()-_.APP"},
      {"12345678.bad", "12345678.APP"},         // the dot lies past the stem
      {"", "error: Bad file name"},
      {".", "error: Bad file name"},
      {"a.b", "error: Bad file name"},
      {"dot.", "error: Bad file name"},
      {"a*", "error: Bad file name"},
      {"a?b", "error: Bad file name"},
      {"tab\there", "error: Bad file name"},
      {std::string("nul\0", 4), "error: Bad file name"},
      {"\x1b[31m", "error: Bad file name"},
      {"\x7f", "\x7f.APP"},
      // The handle must not choose a folder.
      {"../up", "error: Bad file name"},
      {"sub/x", "error: Bad file name"},
      {"sub\\x", "error: Bad file name"},
      {"/etc", "error: Bad file name"},
      // There are no drives here.
      {"c:abc", "error: Device unavailable"},
      {"Z:", "error: Device unavailable"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(c.handle), c.expected) << "handle \"" << c.handle << "\"";
  for (char rejected : std::string("\"+,:;<=>[]|")) {
    EXPECT_EQ(outcome(std::string("ab") + rejected), "error: Bad file name") << rejected;
  }
  for (int byte = 1; byte < 0x20; ++byte) {
    EXPECT_EQ(outcome(std::string("a") + static_cast<char>(byte)), "error: Bad file name") << byte;
  }
}

TEST(FileNameCheck, DiskNameIsUtf8AndDisplayNameIsCapitalsInCp437) {
  EXPECT_EQ(disk_file_name("\x81" "BER.APP"), "\xc3\xbc" "BER.APP");
  EXPECT_EQ(disk_file_name("\xff.APP"), "\xc2\xa0.APP");
  EXPECT_EQ(disk_file_name("A\x7f" "B.APP"), "A\xe2\x8c\x82" "B.APP");  // ⌂, never a raw DEL
  EXPECT_EQ(display_file_name("abc"), "ABC.APP");
  EXPECT_EQ(display_file_name("\x81xY"), "\x81XY.APP");  // letters outside a to z as typed
  EXPECT_EQ(display_file_name(""), ".APP");
}

}  // namespace

namespace {

// In a caller's run every handle names a file: each character a DOS name
// cannot hold, and each blank at either end, becomes "_".
TEST(FileNameCheck, ACallersHandleIsMadeSafe) {
  struct Case {
    std::string handle;
    std::string name;
  };
  const std::vector<Case> cases = {
      {"[FLT]joe", "_FLT_JOE.APP"},
      {"dr.who", "DR_WHO.APP"},
      {"ham/radio", "HAM_RADI.APP"},
      {"a\\b*c?d:", "A_B_C_D_.APP"},
      {";<=>|\"+,", "________.APP"},
      {"........", "________.APP"},
      {" joe ", "_JOE_.APP"},
      {"  a b  ", "__A B__.APP"},
      {"\x01\x1f" "x", "__X.APP"},
      {"\x81" "ber", "\x81" "BER.APP"},
      {"abc", "ABC.APP"},
  };
  for (const auto& c : cases) {
    std::string stem = safe_file_stem(file_stem_of(c.handle));
    EXPECT_EQ(check_file_name(stem + ".APP"), c.name) << c.handle;
  }
  EXPECT_EQ(safe_file_stem(""), "") << "nothing to name: the form asks again";
}

}  // namespace

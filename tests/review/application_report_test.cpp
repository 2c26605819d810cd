/*
 * Checks the text and JSON that the reports make of application entries, comparing them with exact
 * strings or with what nlohmann::json parses back. Entries are built in memory, usually by
 * generating a file's text and reading it with read_application, so the reports get what a real
 * reading yields. list_table and list_json take a whole list, show_text and show_json a single
 * entry. The text forms also depend on the utf8 flag and the process's time zone, which one test
 * changes and puts back.
 */
#include "review/application_report.hpp"
#include "review/list_writer.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "support/scripted_run.hpp"

namespace {

// The record is dereferenced unchecked, so the answers must make a text that read_application
// accepts. Fewer answers than questions are fine and give an incomplete record.
ApplicationEntry entry_of(const std::string& name, const std::vector<std::string>& answers, std::int64_t modified = 0) {
  ApplicationEntry entry;
  entry.name = name;
  std::string text = expected_file(answers);
  entry.size = text.size();
  entry.modified = modified;
  entry.record = *read_application(text, built_in_answers()).record;
  return entry;
}

TEST(ApplicationReport, TheTableFitsEightyColumnsCuttingLongValuesWithAnEllipsis) {
  auto long_one = short_answers("averyveryverylonghandle");
  long_one[1] = "Bartholomew Fitzgerald-Montgomery";  // the groups, in the column after the handle
  long_one[2] = "+1 555 0100 555 0199";
  std::vector<ApplicationEntry> entries = {entry_of("AVERYVER.APP", long_one, 2000000000),
                                           entry_of("ABC.APP", {"abc", "grp"}, 1000000000)};
  entries[0].backups = 2;
  // Without UTF-8 the cut is marked by "~" in place of the ellipsis. Both take one column, so the
  // same widths must hold either way.
  for (bool utf8 : {true, false}) {
    std::istringstream table(list_table(entries, built_in_answers(), utf8));
    std::vector<std::string> lines;
    for (std::string line; std::getline(table, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u) << "a header, two files and the note on the incomplete one";
    for (const auto& line : lines) {
      std::size_t columns = 0;
      // Counts columns, not bytes: UTF-8 continuation bytes (10xxxxxx) are left out, so the three
      // bytes of the ellipsis count as one.
      for (char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      EXPECT_LE(columns, 80u) << line;
    }
    EXPECT_EQ(lines[1].substr(0, 13), "AVERYVER.APP ");
    // A cut value keeps eight characters and the mark, nine columns in all:
    // "averyveryverylonghandle" becomes "averyver" and the mark.
    EXPECT_NE(lines[1].find(utf8 ? " averyver\xE2\x80\xA6 " : " averyver~ "), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find(utf8 ? " Bartholo\xE2\x80\xA6 " : " Bartholo~ "), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find(" 18/18  new      "), std::string::npos) << "the state beside the answers: " << lines[1];
    EXPECT_NE(lines[1].find(" 18/18 "), std::string::npos) << lines[1];
    EXPECT_EQ(lines[1].substr(lines[1].size() - 2), " 2") << "two backups";
    // The asterisk ties this row to the note on the table's last line: only two of the 18 answers
    // are there.
    EXPECT_NE(lines[2].find(" 2/18* "), std::string::npos) << lines[2];
  }
}

TEST(ApplicationReport, ShowConvertsCp437AndShowsControlBytes) {
  // The literal is split after \x01 because a hex escape takes every hex digit that follows;
  // "\x01b" would be the single byte 1Bh.
  auto entry = entry_of("CAF.APP", {"caf\x82", "a\x01" "b\x7f", "\xdb"});
  EXPECT_EQ(show_text(entry, true),
            "Handle: café\nGroups: a^Ab^?\nConsole Copier: █\n(incomplete: 3 of 18 answers)\n");
  // Without UTF-8 the letters and blocks past ASCII become "?", while control bytes keep their
  // caret form.
  EXPECT_EQ(show_text(entry, false), "Handle: caf?\nGroups: a^Ab^?\nConsole Copier: ?\n(incomplete: 3 of 18 answers)\n");
}

TEST(ApplicationReport, TheJsonParsesBackWithEveryAnswerByItsLabelInUtf8) {
  auto whole = entry_of("ABC.APP", short_answers(), 1766664000);
  // The quote and backslash in both name and answer would break the JSON if written raw; 82h is
  // CP437's é and must come back as C3 A9.
  auto cut = entry_of("Q\"\\.APP", {"q\"\\\x01\x82"});
  cut.backup_number = 3;
  auto list = nlohmann::json::parse(list_json({whole, cut}));
  ASSERT_TRUE(list.is_array());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["file"], "ABC.APP");
  EXPECT_EQ(list[0]["modified"], "2025-12-25T12:00:00Z");
  EXPECT_EQ(list[0]["complete"], true);
  EXPECT_EQ(list[0]["answers_present"], 18);
  EXPECT_EQ(list[0]["answers"].size(), 18u);
  // Keys are the labels without their closing ": ", so "Phone Number: " is looked up as "Phone
  // Number".
  EXPECT_EQ(list[0]["answers"]["Phone Number"], "555-0100");
  EXPECT_EQ(list[0]["answers"]["#3 Thing to contribute"], "c3");
  EXPECT_TRUE(list[0]["backup"].is_null());
  EXPECT_EQ(list[1]["file"], "Q\"\\.APP");
  EXPECT_EQ(list[1]["backup"], 3);
  EXPECT_EQ(list[1]["complete"], false);
  EXPECT_EQ(list[1]["answers"]["Handle"], "q\"\\\x01\xC3\xA9");
  EXPECT_FALSE(list[1]["answers"].contains("Groups"));
  auto one = nlohmann::json::parse(show_json(whole));
  EXPECT_TRUE(one.is_object());
  // A single entry is shown as the same object that it is in a list, so a reader of one form can
  // read the other.
  EXPECT_EQ(one, list[0]);
  EXPECT_EQ(nlohmann::json::parse(list_json({})), nlohmann::json::array());
}

// RFC 8259: every byte from 00h to 1Fh in a string is escaped; a strict
// reader (this one) refuses a raw one.
TEST(ApplicationReport, TheJsonEscapesEveryControlByte) {
  // The record is filled by hand because read_application refuses a text holding a zero byte as a
  // binary file, and the escape for 00h has to be tested too.
  ApplicationEntry entry;
  entry.name = "C.APP";
  std::string controls;
  for (int byte = 0; byte < 0x20; ++byte) controls += static_cast<char>(byte);
  entry.record.answers.push_back({"Handle: ", "<" + controls + "\x7f>", true, false});
  nlohmann::json parsed;
  ASSERT_NO_THROW(parsed = nlohmann::json::parse(show_json(entry)));
  EXPECT_EQ(parsed["answers"]["Handle"], "<" + controls + "\x7f>");
}

// The JSON's times are UTC whatever the sysop's time zone; the table's are local.
TEST(ApplicationReport, JsonTimesAreUtcAndMarkedZTheTablesLocal) {
  const char* saved = std::getenv("TZ");
  // The value is copied before setenv, which may invalidate the pointer getenv gave; after that,
  // saved only tells whether TZ was set at all.
  std::string before = saved ? saved : "";
  setenv("TZ", "KIR-14", 1);  // fourteen hours ahead of UTC, no time-zone files needed
  tzset();
  auto entry = entry_of("ABC.APP", short_answers(), 1766664000);
  entry.decisions = {{1766667600, "approved", "welcome"}};
  entry.state = "approved";
  // All three reports must be made while the changed zone is in force. It is put back before the
  // checks, so that later tests run in the zone they started with.
  auto json = nlohmann::json::parse(show_json(entry));
  std::string table = list_table({entry}, built_in_answers(), true);
  std::string shown = show_text(entry, true);
  if (saved) {
    setenv("TZ", before.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  EXPECT_EQ(json["modified"], "2025-12-25T12:00:00Z");
  // 12:00 UTC plus fourteen hours is 02:00 on the next day, so a table written in UTC would fail
  // on the date as well as the hour.
  EXPECT_NE(table.find(" 2025-12-26 02:00 "), std::string::npos) << table;
  EXPECT_EQ(json["decisions"][0]["time"], "2025-12-25T13:00:00Z");
  EXPECT_EQ(json["state"], "approved");
  EXPECT_NE(shown.find("\nState: approved\nDecided 2025-12-26 03:00: approved (welcome)\n"), std::string::npos) << shown;
}

// A numbered backup's row ends with its number, whole.
TEST(ApplicationReport, ABackupsRowEndsWithItsNumber) {
  auto backup = entry_of("ABC.APP.~12~", short_answers(), 1766664000);
  backup.backup_number = 12;
  std::string table = list_table({backup}, built_in_answers(), true);
  // The line end in the searched text proves that nothing follows the number and that it was not
  // cut.
  EXPECT_NE(table.find(" ~12~\n"), std::string::npos) << table;
}

// A name planted in the folder with a C1 control (CSI, OSC) or a bidi
// override reaches the sysop's terminal shown, not acted on.
TEST(ApplicationReport, NamesThatWouldActOnTheSysopsTerminalAreShownEscaped) {
  // The name is UTF-8, with U+009B, U+009D and U+202E in it. The literal is split where a
  // following digit would otherwise join the hex escape.
  auto planted = entry_of("A\xC2\x9B" "31mB\xC2\x9D" "0;x\a\xE2\x80\xAE" "PPA.APP", {"x"});
  const std::string shown = "A<U+009B>31mB<U+009D>0;x^G<U+202E>PPA.APP";
  EXPECT_NE(list_table({planted}, built_in_answers(), true).find(shown), std::string::npos) << list_table({planted}, built_in_answers(), true);
  auto json = nlohmann::json::parse(show_json(planted));
  // Unlike an answer, whose control bytes come back from the JSON unchanged, a name is in the JSON
  // in its escaped form.
  EXPECT_EQ(json["file"], shown);
  auto plain = entry_of("caf\xC3\xA9.APP", {"x"});
  EXPECT_NE(list_table({plain}, built_in_answers(), true).find("caf\xC3\xA9.APP"), std::string::npos) << "letters stay letters";
  // The line and paragraph separators move the sysop's text too.
  EXPECT_EQ(nlohmann::json::parse(show_json(entry_of("A\xE2\x80\xA8" "B.APP", {"x"})))["file"], "A<U+2028>B.APP");
  // The first byte past ASCII in an answer is CP437's, a letter.
  EXPECT_EQ(show_text(entry_of("C.APP", {"\x80" "a"}), true).substr(0, 12), "Handle: \xC3\x87" "a\n");
  // 80h is Ç in CP437. Taken as a code point it would be a C1 control and be escaped as names are,
  // so answers must be converted by their own rule.
  EXPECT_EQ(nlohmann::json::parse(show_json(entry_of("C.APP", {"\x80" "a"})))["answers"]["Handle"], "\xC3\x87" "a");
}

// An older file whose answer held a line end: shown escaped, and said to
// be suspect, in the text and in the JSON.
TEST(ApplicationReport, ASuspectAnswerIsShownEscapedAndSaidToBeSo) {
  ApplicationEntry entry;
  entry.name = "G.APP";
  entry.record = *read_application("Handle: g\r\nGroups: g\r\nPhone Number: 555-FORGED\r\n", built_in_answers()).record;
  std::string text = show_text(entry, true);
  EXPECT_NE(text.find("Groups: g^M^JPhone Number: 555-FORGED\n  (suspect:"), std::string::npos) << text;
  // No shown line may begin with the forged label, or the sysop would take it for an answer of its
  // own.
  EXPECT_EQ(text.find("\nPhone Number:"), std::string::npos) << text;
  auto json = nlohmann::json::parse(show_json(entry));
  EXPECT_EQ(json["suspect"], nlohmann::json::array({"Groups"}));
  // The JSON keeps the real CR and LF within the value, where they cannot start a new answer; only
  // the text form needs the carets.
  EXPECT_EQ(json["answers"]["Groups"], "g\r\nPhone Number: 555-FORGED");
  EXPECT_FALSE(json["answers"].contains("Phone Number"));
}

// A board of its own questions: the table's columns after the handle are
// its first two answers, headed by their labels; the count is its own; a
// file written under the built-in questions beside it is said to be so.
TEST(ApplicationReport, TheBoardsOwnQuestionsHeadTheTableAndCountTheAnswers) {
  const FileLabels board{"Caller: ", "Heard Of Us Via: ", "Rig 1: ", "Rig 2: "};
  // Reads a text by this board's labels, as entry_of cannot: that one always reads by the built-in
  // ones.
  auto own = [&](const std::string& text) {
    ApplicationEntry entry;
    entry.name = "ZED.APP";
    entry.record = *read_application(text, board).record;
    return entry;
  };
  // The last answer is empty but its line is there, so it counts, and the file is whole with 4/4.
  ApplicationEntry whole = own("Caller: zed\r\nHeard Of Us Via: a BBS list\r\nRig 1: 486DX\r\nRig 2: \r\n");
  ApplicationEntry older = own(expected_file(short_answers("old")));
  older.name = "OLD.APP";
  std::string table = list_table({whole, older}, board, true);
  std::istringstream lines(table);
  std::string header, first, second;
  std::getline(lines, header);
  std::getline(lines, first);
  std::getline(lines, second);
  // The 59 are bytes, not columns: the ellipsis takes three bytes, so this part of the header is
  // 57 columns wide.
  EXPECT_EQ(header.substr(0, 59), "File         Caller    Heard Of\xE2\x80\xA6 Rig 1     Ans.   State  ") << header;
  // The match stops after the year's first two digits, since no modification time is set here and
  // the rest of the local date depends on the time zone.
  EXPECT_EQ(first.rfind("ZED.APP      zed       a BBS li\xE2\x80\xA6 486DX     4/4    new      19", 0), 0u) << first;
  // The handle is the first line's, whatever its label.
  EXPECT_NE(second.find("OLD.APP      old                           0/4*   new      "), std::string::npos) << second;
  EXPECT_NE(table.find("written under other questions"), std::string::npos) << table;

  // The older file's answers appear under its own labels and in its own order; the two whole lines
  // are 24 characters, and "Co" begins the third.
  EXPECT_EQ(show_text(older, true).substr(0, 26), "Handle: old\nGroups: grp\nCo");
  EXPECT_NE(show_text(older, true).find("(written under other questions: 18 answers have labels this board does "
                                        "not ask)\n"),
            std::string::npos);
  auto json = nlohmann::json::parse(show_json(older));
  // The count asked is the board's four, while all 18 answers of the file, the handle among them,
  // are listed as not asked.
  EXPECT_EQ(json["answers_asked"], 4);
  EXPECT_EQ(json["answers_present"], 0);
  EXPECT_EQ(json["not_asked"].size(), 18u);
  EXPECT_EQ(json["not_asked"][1], "Groups");
  EXPECT_EQ(json["answers"]["Real Name"], "Real Name");
  auto mine = nlohmann::json::parse(show_json(whole));
  EXPECT_EQ(mine["complete"], true);
  EXPECT_EQ(mine["answers"]["Heard Of Us Via"], "a BBS list");
  // An answer left empty is present as an empty string, unlike one missing from the file, which
  // has no key.
  EXPECT_EQ(mine["answers"]["Rig 2"], "");
  EXPECT_EQ(mine["not_asked"], nlohmann::json::array());
}

}  // namespace

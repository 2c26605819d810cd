/*
 * Applies lists of keys to a LineEditor and checks the text, the cursor and the insert mode they
 * leave, or the outcome that apply() returns for a key. The editor works on Key values alone, so
 * no terminal or decoder is needed. Its text holds one CP437 byte for each character, and its
 * state carries over from key to key, so the table tests make a new editor for every row.
 */
#include "keyboard/line_editor.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The cast passes a byte as 0 to 255 whether or not char is signed, which the CP437 letters from
// 80h up need.
std::vector<Key> typed(std::string_view text) {
  std::vector<Key> list;
  for (char c : text) list.push_back(keys::character(static_cast<std::uint8_t>(c)));
  return list;
}

// Joins two lists in the order the keys are pressed, so that a row can mix typed text with named
// keys.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The cursor counts the characters to its left, from 0 to the length of the text. A row that
// leaves out insert_mode expects overwriting.
struct Case {
  const char* name;
  std::vector<Key> keys;
  std::string text;
  std::size_t cursor;
  bool insert_mode = false;
};

TEST(LineEditor, EditingKeys) {
  using namespace keys;
  // Tab fills with blanks up to the next multiple of eight: from 3 it adds five, from 8 a full
  // eight. Words in "one two-three" start at 0, 4 and 8, as the hyphen parts them like a blank.
  // After Ins and Left, Z replaces the c, because the move has ended insert mode.
  const std::vector<Case> cases = {
      {"typing", typed("abc"), "abc", 3},
      {"overwrite is the default", typed("abc") + std::vector{home} + typed("X"), "Xbc", 1},
      {"insert mode inserts", typed("abc") + std::vector{home, insert} + typed("XY"), "XYabc", 2, true},
      {"Ins toggles back", typed("ab") + std::vector{insert, insert}, "ab", 2},
      {"Left Right", typed("abc") + std::vector{left, left, right}, "abc", 2},
      {"Left at the start stays", std::vector{left} + typed("a"), "a", 1},
      {"Right at the end types a blank", typed("ab") + std::vector{right}, "ab ", 3},
      {"Home End", typed("abc") + std::vector{home, end}, "abc", 3},
      {"moving turns insert mode off", typed("abc") + std::vector{insert, left} + typed("Z"), "abZ", 3},
      {"Backspace", typed("abc") + std::vector{backspace}, "ab", 2},
      {"Backspace in the middle", typed("abc") + std::vector{left, backspace}, "ac", 1},
      {"Backspace at the start takes the one under it", typed("abc") + std::vector{home, backspace}, "bc", 0},
      {"Backspace keeps insert mode", typed("abc") + std::vector{insert, backspace} + typed("Z"), "abZ", 3, true},
      {"Del", typed("abc") + std::vector{home, del}, "bc", 0},
      {"Del at the end does nothing", typed("abc") + std::vector{del}, "abc", 3},
      {"Del keeps insert mode", typed("abc") + std::vector{home, insert, del}, "bc", 0, true},
      {"Ctrl+End", typed("abcdef") + std::vector{left, left, left, ctrl_end}, "abc", 3},
      {"Esc clears all", typed("abc") + std::vector{insert, escape}, "", 0},
      {"Tab to the next multiple of eight", typed("abc") + std::vector{tab}, "abc     ", 8},
      {"Tab at a multiple of eight", typed("abcdefgh") + std::vector{tab}, "abcdefgh        ", 16},
      {"Tab keeps insert mode", typed("ab") + std::vector{home, insert, tab}, "        ab", 8, true},
      {"Ctrl+Left to word starts", typed("one two-three") + std::vector{ctrl_left}, "one two-three", 8},
      {"Ctrl+Left twice", typed("one two-three") + std::vector{ctrl_left, ctrl_left}, "one two-three", 4},
      {"Ctrl+Left from the start", std::vector{ctrl_left}, "", 0},
      {"Ctrl+Left over leading blanks to the start", typed(" x") + std::vector{home, right, ctrl_left}, " x", 0},
      {"Ctrl+Right to the next word start", typed("one  two") + std::vector{home, ctrl_right}, "one  two", 5},
      {"Ctrl+Right with no next word", typed("one") + std::vector{home, ctrl_right}, "one", 3},
      {"function keys and Ctrl+Enter are ignored", typed("a") + std::vector{f1, f12, ctrl_enter}, "a", 1},
      {"control characters are typed", std::vector{character(1), character(0x1b + 1)}, "\x01\x1c", 2},
  };
  // The cursor and the mode are checked too, since a wrong move can leave the right text behind.
  for (const auto& c : cases) {
    LineEditor editor;
    for (Key key : c.keys) editor.apply(key);
    EXPECT_EQ(editor.text(), c.text) << c.name;
    EXPECT_EQ(editor.cursor(), c.cursor) << c.name;
    EXPECT_EQ(editor.insert_mode(), c.insert_mode) << c.name;
  }
}

// A word is of letters and digits, the CP437 letters among them (é is 82h,
// É 90h, ß E1h, ï 8Bh, α E0h, ñ A4h).
TEST(LineEditor, WordMovesTakeTheCp437LettersForLetters) {
  using namespace keys;
  // The typed X overwrites the character the cursor landed on and so marks the spot. In the first
  // row it replaces the é at 3 and leaves the cursor at 4; if é were no letter, the word would
  // seem to start at the c, and X would fall there. In the last row the second move passes over
  // both signs to reach the a.
  const std::vector<Case> cases = {
      {"back to the start of an accented word", typed("ab \x82" "clair") + std::vector{ctrl_left} + typed("X"),
       "ab Xclair", 4},
      {"on to the start of the word after one", typed("ab \x90" "lan") + std::vector{home, ctrl_right} + typed("X"),
       "ab Xlan", 4},
      {"letters inside a word", typed("na\x8Bve caf\x82") + std::vector{ctrl_left}, "na\x8Bve caf\x82", 6},
      {"twice over a sharp s", typed("Stra\xE1" "e ok") + std::vector{ctrl_left, ctrl_left}, "Stra\xE1" "e ok", 0},
      {"Greek and a tilde", typed("\xE0\xE2 ma\xA4" "ana") + std::vector{home, ctrl_right}, "\xE0\xE2 ma\xA4" "ana", 3},
      {"signs are no letters", typed("a \x9C\xFB b") + std::vector{ctrl_left, ctrl_left}, "a \x9C\xFB b", 0},
  };
  for (const auto& c : cases) {
    LineEditor editor;
    for (Key key : c.keys) editor.apply(key);
    EXPECT_EQ(editor.text(), c.text) << c.name;
    EXPECT_EQ(editor.cursor(), c.cursor) << c.name;
  }
}

// CR, LF and the end-of-file mark 1Ah would forge lines of the file or end
// it for DOS tools: refused however they are typed; every other glyph
// below 20h is a character.
TEST(LineEditor, LineEndsAndTheEndOfFileMarkAreRefusedAsGlyphsAndAsKeys) {
  using namespace keys;
  for (Key key : {glyph(0x0D), glyph(0x0A), glyph(0x1A), character(0x1A)}) {
    LineEditor editor;
    // Something is typed first to show that a refused key leaves the text as it was.
    editor.apply(character('g'));
    EXPECT_EQ(editor.apply(key), LineEditor::Outcome::refused) << int(key.ascii) << (key.glyph ? " glyph" : " key");
    EXPECT_EQ(editor.text(), "g");
  }
  LineEditor editor;
  for (Key key : {glyph(0x01), glyph(0x0B), glyph(0x1B), character(0x02)}) {
    EXPECT_EQ(editor.apply(key), LineEditor::Outcome::edited) << int(key.ascii);
  }
  // 1Bh came as a glyph and is text here. Taken as Esc, it would have cleared the line, leaving
  // just the 02h.
  EXPECT_EQ(editor.text(), "\x01\x0B\x1B\x02");
}

TEST(LineEditor, OutcomesOfEnterCtrlCAndRefusedKeys) {
  using namespace keys;
  LineEditor editor;
  EXPECT_EQ(editor.apply(enter), LineEditor::Outcome::done);
  EXPECT_EQ(editor.apply(ctrl_c), LineEditor::Outcome::cancelled);
  // The last of these, keys::refused, is what the decoder gives for a character CP437 lacks.
  // Refused and ignored are kept apart because the line input beeps for a refused key such as Up.
  for (Key key : {up, down, page_up, page_down, alt_letter('x'), refused}) {
    EXPECT_EQ(editor.apply(key), LineEditor::Outcome::refused);
  }
  EXPECT_EQ(editor.apply(f1), LineEditor::Outcome::ignored);
  EXPECT_EQ(editor.text(), "");
}

TEST(LineEditor, TheTextNeverPasses255Characters) {
  LineEditor editor;
  for (int i = 0; i < 255; ++i) ASSERT_EQ(editor.apply(keys::character('x')), LineEditor::Outcome::edited);
  EXPECT_EQ(editor.apply(keys::character('y')), LineEditor::Outcome::refused);
  // At the end of the text Right types a blank and Tab types several, so a full line has to refuse
  // both.
  EXPECT_EQ(editor.apply(keys::right), LineEditor::Outcome::refused);
  EXPECT_EQ(editor.apply(keys::tab), LineEditor::Outcome::refused);
  editor.apply(keys::home);
  EXPECT_EQ(editor.apply(keys::character('A')), LineEditor::Outcome::edited);  // overwriting still works
  editor.apply(keys::insert);
  // The line is as full as it was for the A, but inserting would make it 256 characters long,
  // while overwriting left the length alone.
  EXPECT_EQ(editor.apply(keys::character('B')), LineEditor::Outcome::refused);
  EXPECT_EQ(editor.text().size(), 255u);
  EXPECT_EQ(editor.text()[0], 'A');
}

}  // namespace

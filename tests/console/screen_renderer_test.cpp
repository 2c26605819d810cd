#include "console/screen_renderer.hpp"

#include <gtest/gtest.h>

#include <random>

#include "console/cp437.hpp"
#include "support/screen_text.hpp"
#include "support/vterm_screen.hpp"

namespace {

// The terminal must show exactly what the model holds: glyphs, the
// background of every cell, the foreground and blink of every non-blank one.
void expect_same_screen(const TextConsole& model, const EmulatedTerminal& term, const std::string& when) {
  ASSERT_EQ(first_difference(model, term), "") << when;
  ASSERT_EQ(term.cursor_row(), model.cursor_row()) << when;
  // The model's column becomes 81 after a character in column 80, with the wrap still pending; a
  // terminal reports 80 in that state.
  ASSERT_EQ(term.cursor_column(), std::min(model.cursor_column(), 80)) << when;
  ASSERT_EQ(term.cursor_visible(), model.cursor_visible()) << when;
}

// One render, fed to the terminal, which then shows the model.
void render_and_compare(TextConsole& model, ScreenRenderer& renderer, EmulatedTerminal& term, const std::string& when) {
  std::string bytes;
  renderer.render(model, bytes);
  term.feed(bytes);
  expect_same_screen(model, term, when);
}

// With the terminal's own repeat (REP) and without it.
TEST(ScreenRenderer, TheTerminalShowsTheModelAfterEveryFlushOfRandomWork) {
  for (bool repeats : {false, true}) {
  SCOPED_TRACE(repeats ? "REP" : "no REP");
  std::mt19937 random(20261223);
  TextConsole model;
  TerminalDialect dialect;
  dialect.repeats = repeats;
  ScreenRenderer renderer{dialect};
  EmulatedTerminal term;
  term.feed("garbage left by an earlier program\x1b[5;5Hmore");
  model.clear_viewport();
  for (int round = 0; round < 400; ++round) {
    int ops = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < ops; ++i) {
      switch (random() % 11) {
        case 0: model.set_color(static_cast<int>(random() % 32)); break;
        case 1: model.set_color(static_cast<int>(random() % 32), static_cast<int>(random() % 16)); break;
        case 2: model.print_text(std::string(random() % 90, static_cast<char>(random() % 256))); break;
        case 3: model.print_line(std::string(random() % 20, static_cast<char>(0x20 + random() % 95))); break;
        case 4: model.locate(model.viewport_top() + static_cast<int>(random() % (model.viewport_bottom() - model.viewport_top() + 1)),
                             1 + static_cast<int>(random() % 80)); break;
        case 5: if (random() % 8 == 0) model.clear_viewport(); break;
        case 6: if (random() % 20 == 0) model.set_viewport(14, 24); break;
        case 7: model.show_cursor(random() % 2 ? CursorShape::block : CursorShape::underline); break;
        case 8: model.hide_cursor(); break;
        case 9: model.write_char(static_cast<std::uint8_t>(random() % 256)); break;
        case 10: if (random() % 10 == 0) model.print_plain("*Break*\r\nHit any key"); break;
      }
    }
    std::string bytes;
    renderer.render(model, bytes);
    term.feed(bytes);
    expect_same_screen(model, term, "round " + std::to_string(round));
    if (::testing::Test::HasFatalFailure()) return;
  }
  }
}

// A row's changed span ends at its last changed byte, whatever the cells
// around it hold: rows of cells whose glyph, foreground and background are
// the same number, then the last cell of one changed in its background or
// its glyph, and changed back.
TEST(ScreenRenderer, TheLastCellOfARowIsPaintedWhateverItsNeighboursHold) {
  TextConsole model;
  ScreenRenderer renderer{TerminalDialect{}};
  EmulatedTerminal term;
  auto shown = [&](const char* when) { render_and_compare(model, renderer, term, when); };
  model.set_color(5, 5);
  for (int row : {3, 4}) {
    model.locate(row, 1);
    model.print_text(std::string(80, '\x05'));
  }
  shown("first");
  struct Step {
    const char* name;
    int background;
    char glyph;
  } const steps[] = {{"its background", 6, '\x05'}, {"its background back", 5, '\x05'},
                     {"its glyph", 5, '\x06'},      {"its glyph back", 5, '\x05'}};
  for (const auto& step : steps) {
    model.locate(3, 80);
    model.set_color(5, step.background);
    model.print_text(std::string(1, step.glyph));
    shown(step.name);
  }
}

// A run of one glyph goes as the glyph and REP where that is shorter, only
// to a UTF-8 terminal that takes REP; the cells it covers that the
// terminal already shows end it; a CP437 terminal never has it.
TEST(ScreenRenderer, ARunOfOneGlyphIsRepeatedByTheTerminalWhereItTakesIt) {
  struct Case {
    const char* name;
    Charset charset;
    bool repeats;
    bool rep_sent;
  } const cases[] = {
      {"UTF-8, REP taken", Charset::utf8, true, true},
      {"UTF-8, REP not taken", Charset::utf8, false, false},
      {"CP437, never", Charset::cp437, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextConsole model;
    TerminalDialect dialect{c.charset};
    if (c.repeats) dialect.repeats = true;  // else as a dialect starts: no REP
    ScreenRenderer renderer{dialect};
    // (a CP437 terminal's screen is not read back here: only its bytes)
    bool utf8 = c.charset == Charset::utf8;
    EmulatedTerminal term;
    model.locate(3, 1);
    model.set_color(11, 1);
    model.print_text(std::string(60, '\xcd') + "ab" + std::string(5, '-') + std::string(3, '-'));
    // One render's bytes, shown on the (UTF-8) terminal.
    auto rendered = [&](const char* when) {
      std::string bytes;
      renderer.render(model, bytes);
      if (utf8) term.feed(bytes);
      if (utf8) expect_same_screen(model, term, when);
      return bytes;
    };
    std::string bytes = rendered("first");
    EXPECT_EQ(bytes.find("\x1b[59b") != std::string::npos, c.rep_sent) << testing::PrintToString(bytes);
    EXPECT_EQ(bytes.find("\x1b[7b") != std::string::npos, c.rep_sent) << "a run of ASCII worth it";
    // Cells the terminal shows end the run: only what changed is repeated.
    model.locate(3, 1);
    model.print_text(std::string(4, '\xc4'));
    bytes = rendered("second");
    EXPECT_EQ(bytes.find("\x1b[3b") != std::string::npos, c.rep_sent) << testing::PrintToString(bytes);
    EXPECT_EQ(bytes.find("\x1b[59b"), std::string::npos) << "the rest of the row was there";
    // A run to the last column; then nothing is left to send.
    model.locate(5, 1);
    model.print_text(std::string(80, '\xdb'));
    bytes = rendered("third");
    EXPECT_EQ(bytes.find("\x1b[79b") != std::string::npos, c.rep_sent) << testing::PrintToString(bytes);
    bytes.clear();
    renderer.render(model, bytes);
    EXPECT_EQ(bytes, "") << "what REP wrote is known to be shown";
  }
}

TEST(ScreenRenderer, ATypedCharacterCostsItsGlyphAndABandScrollAFewBytes) {
  TextConsole model;
  ScreenRenderer renderer{TerminalDialect{}};
  EmulatedTerminal term;
  model.clear_viewport();
  model.set_viewport(14, 24);
  model.set_color(7, 0);
  model.locate(24, 1);
  model.print_text("1) ");
  model.show_cursor(CursorShape::underline);
  std::string bytes;
  renderer.render(model, bytes);
  term.feed(bytes);
  for (char c : std::string("answer")) {
    model.write_char(static_cast<std::uint8_t>(c));
    bytes.clear();
    renderer.render(model, bytes);
    // The cursor already stands at the cell and the colour is in force, so the glyph is the whole
    // cost.
    EXPECT_EQ(bytes, std::string(1, c));
    term.feed(bytes);
  }
  // Hidden here and shown again before the next render, so the renderer finds the cursor as
  // visible as it left it.
  model.hide_cursor();
  model.line_end();  // scrolls the band
  model.set_color(15);
  model.print_text("N");
  model.show_cursor(CursorShape::underline);
  bytes.clear();
  renderer.render(model, bytes);
  term.feed(bytes);
  // A line end that scrolls, a colour change and one glyph.
  EXPECT_LE(bytes.size(), 16u) << bytes;
  EXPECT_EQ(term.row_text(23), "1) answer");
  EXPECT_EQ(term.row_text(24), "N");
}

TEST(ScreenRenderer, NothingChangedSendsNothing) {
  TextConsole model;
  ScreenRenderer renderer{TerminalDialect{}};
  model.clear_viewport();
  model.print_text("hello");
  std::string bytes;
  renderer.render(model, bytes);
  bytes.clear();
  renderer.render(model, bytes);
  EXPECT_EQ(bytes, "");
}

// Blanks show only their background: a blank whose foreground alone
// changed is not sent again.
TEST(ScreenRenderer, ABlankWhoseForegroundAloneChangedSendsNothing) {
  TextConsole model;
  ScreenRenderer renderer{TerminalDialect{}};
  model.clear_viewport();
  model.print_text("hello");
  std::string bytes;
  renderer.render(model, bytes);
  model.locate(14, 20);
  model.set_color(3, 0);
  model.print_text("    ");
  bytes.clear();
  renderer.render(model, bytes);
  EXPECT_EQ(bytes.find(' '), std::string::npos) << testing::PrintToString(bytes);
  EXPECT_EQ(bytes.find('m'), std::string::npos) << "no colour either";
}

// Part of the screen cleared to a colour: each of its rows erased in that
// background, and the row below it kept as the terminal shows it.
TEST(ScreenRenderer, ABandClearedToAColourLeavesTheRowBelowItAsItIs) {
  TextConsole model;
  ScreenRenderer renderer{TerminalDialect{}};
  EmulatedTerminal term;
  auto shown = [&](const char* when) { render_and_compare(model, renderer, term, when); };
  model.locate(21, 1);
  model.print_text("X");
  shown("first");
  model.set_viewport(14, 20);
  model.set_color(7, 4);
  model.clear_viewport();
  shown("rows 14 to 20 cleared blue");
  model.set_viewport(21, 24);
  model.print_text(" ");
  shown("the X below the band made a blue blank");
}

TEST(ScreenRenderer, Cp437DialectWritesRawBytesAndBrightAsBold) {
  TextConsole model;
  ScreenRenderer renderer(TerminalDialect{Charset::cp437});
  model.clear_viewport();
  model.set_color(11);
  model.print_text("\xB0\x81");
  model.set_color(3);
  model.print_text("\x01");
  model.set_color(8);
  model.print_text("d");
  model.set_color(7);
  model.print_text("e");
  std::string bytes;
  renderer.render(model, bytes);
  EXPECT_NE(bytes.find("\x1b[1;30md\x1b[0me"), std::string::npos) << "dark grey is bold black" << bytes;
  EXPECT_NE(bytes.find("\x1b[1;36m\xB0\x81"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("\x1b[22m\xFE"), std::string::npos) << bytes;  // leaving bold is SGR 22, not a reset
  EXPECT_EQ(bytes.find("\xe2"), std::string::npos) << bytes;
  // From bright white to a blinking light grey: a reset is shorter than
  // leaving bold, and blink is SGR 5.
  model.set_color(15);
  model.print_text("a");
  model.set_color(23);
  model.print_text("b");
  bytes.clear();
  renderer.render(model, bytes);
  EXPECT_NE(bytes.find("\x1b[0;5mb"), std::string::npos) << testing::PrintToString(bytes);
}

}  // namespace

namespace {

TEST(ScreenRenderer, CursorMovesTakeTheShortestForm) {
  struct Case {
    int row, column;
    std::string bytes;
  };
  // Each move starts at row 20, column 30. Three columns back are 3 bytes as backspaces but 4 as
  // ESC [ 3 D; ten back are 10 against 5, so the sequence wins there.
  const Case cases[] = {
      {20, 29, "\b"},          // one back
      {20, 27, "\b\b\b"},      // three back: cheaper than CSI 3 D
      {20, 20, "\x1b[10D"},    // further back
      {20, 1, "\r"},           // to column 1
      {20, 34, "\x1b[4C"},     // forward
      {21, 1, "\r\n"},         // the next row, which no line feed can scroll
      {21, 6, "\r\n\x1b[5C"},  //
      {24, 5, "\x1b[24;5H"},   // anywhere else
  };
  for (const auto& c : cases) {
    TextConsole model;
    ScreenRenderer renderer{TerminalDialect{}};
    model.clear_viewport();
    model.set_viewport(14, 24);
    model.move_cursor(20, 30);
    std::string bytes;
    renderer.render(model, bytes);
    // The first render has brought the terminal's cursor to 20,30; dropping its bytes leaves the
    // move alone to be compared.
    bytes.clear();
    model.move_cursor(c.row, c.column);
    renderer.render(model, bytes);
    EXPECT_EQ(bytes, c.bytes) << c.row << "," << c.column;
  }
}

TEST(ScreenRenderer, TheBandIsTheTerminalsScrollRegion) {
  TextConsole model;
  ScreenRenderer renderer{TerminalDialect{}};
  EmulatedTerminal term;
  model.clear_viewport();
  model.print_text("banner");
  model.set_viewport(14, 24);
  std::string bytes;
  renderer.render(model, bytes);
  EXPECT_NE(bytes.find("\x1b[14;24r"), std::string::npos) << bytes;
  term.feed(bytes);
  model.locate(14, 1);
  model.print_text("first");
  model.locate(24, 1);
  model.print_line("last");  // scrolls rows 14 to 24 only
  bytes.clear();
  renderer.render(model, bytes);
  term.feed(bytes);
  EXPECT_EQ(term.row_text(1), "banner");
  // The scroll pushed "first" out of the band's top row before it was ever rendered, and moved
  // "last" from row 24 to 23. Rows 1 and 25 lie outside the region and stay.
  EXPECT_EQ(term.row_text(14), "");
  EXPECT_EQ(term.row_text(23), "last");
  EXPECT_EQ(term.row_text(25), "");
}

}  // namespace

namespace {

TEST(ScreenRenderer, ABlankIsSentAsABlankWhereItIsCheaperThanAMove) {
  TextConsole model;
  ScreenRenderer renderer{TerminalDialect{}};
  model.clear_viewport();
  model.set_viewport(14, 24);
  model.set_color(7);
  model.locate(24, 1);
  std::string bytes;
  renderer.render(model, bytes);
  struct Step {
    const char* typed;
    std::string bytes;
  };
  // A prompt, then an answer key by key, as the line input shows them.
  const Step steps[] = {{"1) ", "1) "}, {"a", "a"}, {" ", " "}, {" ", " "}, {"b", "b"}};
  for (const auto& step : steps) {
    for (const char* c = step.typed; *c; ++c) model.write_char(static_cast<std::uint8_t>(*c));
    bytes.clear();
    renderer.render(model, bytes);
    EXPECT_EQ(bytes, step.bytes) << "typing '" << step.typed << "'";
  }
}

// Between two changed cells of a row, a cell the terminal shows already
// is written again where that costs one byte: a blank or a printable
// character, in either dialect; a CP437 control glyph or DEL (bytes that
// would act, or several bytes in UTF-8) is moved over.
TEST(ScreenRenderer, OnlyACellOfOneByteIsRewrittenBetweenChanges) {
  struct Case {
    Charset charset;
    std::uint8_t between;
    std::string bytes;  // the second render's, from the cursor after "b"
  };
  const Case cases[] = {
      {Charset::cp437, ' ', "\rx y"},
      {Charset::cp437, 'q', "\rxqy"},
      {Charset::cp437, 0xB0, "\rx\xB0y"},
      {Charset::cp437, 0x7F, "\rx\x1b[Cy"},
      {Charset::cp437, 0x01, "\rx\x1b[Cy"},
      {Charset::utf8, ' ', "\rx y"},
      {Charset::utf8, 0xB0, "\rx\x1b[Cy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.charset == Charset::cp437 ? "cp437 " : "utf8 ") << int(c.between));
    TextConsole model;
    ScreenRenderer renderer{TerminalDialect{c.charset}};
    model.clear_viewport();
    model.set_color(7);
    model.locate(24, 1);
    model.write_char('a');
    model.write_char(c.between);
    model.write_char('b');
    std::string bytes;
    renderer.render(model, bytes);
    model.put_cell(24, 1, 'x');
    model.put_cell(24, 3, 'y');
    bytes.clear();
    renderer.render(model, bytes);
    EXPECT_EQ(bytes, c.bytes);
  }
}

TEST(ScreenRenderer, ABandThatScrollsAndIsThenClearedIsOnlyCleared) {
  TextConsole model;
  ScreenRenderer renderer{TerminalDialect{}};
  EmulatedTerminal term;
  model.clear_viewport();
  model.set_viewport(14, 24);
  // Fills the 11 rows of the band, so that both the scroll and the clearing have something to
  // change.
  for (int row = 14; row <= 24; ++row) {
    model.locate(row, 1);
    model.print_text("an answer on row " + std::to_string(row));
  }
  std::string bytes;
  renderer.render(model, bytes);
  term.feed(bytes);
  model.line_end();  // the last answer's Enter scrolls the band
  model.clear_viewport();
  model.set_color(15);
  model.print_text("Ok");
  bytes.clear();
  renderer.render(model, bytes);
  term.feed(bytes);
  // A scroll would need a line feed. Its absence shows that the renderer compares final states and
  // skips a scroll whose result was cleared before the render.
  EXPECT_EQ(bytes.find('\n'), std::string::npos) << bytes;
  EXPECT_LE(bytes.size(), 20u) << bytes;
  EXPECT_EQ(term.row_text(14), "Ok");
  for (int row = 15; row <= 25; ++row) EXPECT_EQ(term.row_text(row), "") << row;
}

}  // namespace

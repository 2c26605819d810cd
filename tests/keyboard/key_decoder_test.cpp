/*
 * Feeds byte strings, in the forms various terminals send, to a KeyDecoder and compares the
 * KeyEvents it appends to a list. The two tables go through decode(), which uses a fresh decoder,
 * hands over everything at once and then lets the waiting time run out. Tests of split input and
 * of timing hold a decoder of their own, because it keeps an unfinished sequence between calls of
 * feed(), and expire() decides what becomes of it. An event is a key, a cursor report or the break
 * key, so the tests look at the kind as well as at the key.
 */
#include "keyboard/key_decoder.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// With expire set, the pause after the last byte is part of the case: "q" and ESC then give q and
// Esc, while without it the ESC would still be held back and only q come out. Pass false to see
// what the bytes bring about by themselves.
std::vector<KeyEvent> decode(std::string_view bytes, bool expire = true) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  decoder.feed(bytes, events);
  if (expire) decoder.expire(events);
  return events;
}

// Fits where every expected event is a key; a report or the break key has to be written out as an
// event.
std::vector<KeyEvent> keys_of(std::initializer_list<Key> list) {
  std::vector<KeyEvent> events;
  for (Key key : list) events.push_back({KeyEvent::Kind::key, key});
  return events;
}

// The bytes are a std::string so that a row can hold a NUL by giving its length, as the one with
// CR, LF and NUL does. The expected list holds keys alone, so reports that are handed on need a
// test of their own.
struct Case {
  const char* name;
  std::string bytes;
  std::vector<Key> expected;
};

TEST(KeyDecoder, DecodesWhatEachTerminalSends) {
  // Several sequences stand in one row, so each must end exactly where the next begins: a byte too
  // few or too many would turn up as a stray key. Where input is to be dropped, a letter behind it
  // proves that; the X10 mouse report, for one, takes three raw bytes after its M, and z is the
  // first typed one. A literal is broken after a hex escape when a hex digit follows, since
  // "\x1ba" would be read as a single escape.
  const std::vector<Case> cases = {
      {"plain text", "aZ9 ", {keys::character('a'), keys::character('Z'), keys::character('9'), keys::character(' ')}},
      {"CSI arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {keys::up, keys::down, keys::right, keys::left}},
      {"SS3 arrows (application mode)", "\x1bOA\x1bOB\x1bOC\x1bOD", {keys::up, keys::down, keys::right, keys::left}},
      {"xterm Home End", "\x1b[H\x1b[F\x1bOH\x1bOF", {keys::home, keys::end, keys::home, keys::end}},
      {"tmux/Linux Home End", "\x1b[1~\x1b[4~", {keys::home, keys::end}},
      {"rxvt Home End", "\x1b[7~\x1b[8~", {keys::home, keys::end}},
      {"SyncTERM End Ins PgUp PgDn", "\x1b[K\x1b[@\x1b[V\x1b[U", {keys::end, keys::insert, keys::page_up, keys::page_down}},
      {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {keys::insert, keys::del, keys::page_up, keys::page_down}},
      {"xterm F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {keys::f1, keys::function_key(2), keys::function_key(3), keys::function_key(4)}},
      {"rxvt F1-F4", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {keys::f1, keys::function_key(2), keys::function_key(3), keys::function_key(4)}},
      {"xterm F1, F2, F4 with a modifier", "\x1b[1;2P\x1b[1;5Q\x1b[1;3S", {keys::f1, keys::function_key(2), keys::function_key(4)}},
      {"rxvt Ctrl+F2", "\x1b[12;5~", {keys::function_key(2)}},
      {"Enter as its character code", "\x1b[13u", {keys::enter}},
      {"Linux console F1 F5", "\x1b[[A\x1b[[E", {keys::f1, keys::function_key(5)}},
      {"F5-F12", "\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~", {keys::function_key(5), keys::function_key(6), keys::function_key(10), keys::f11, keys::f12}},
      {"modified F5", "\x1b[15;5~", {keys::function_key(5)}},
      {"xterm Ctrl+arrows", "\x1b[1;5D\x1b[1;5C", {keys::ctrl_left, keys::ctrl_right}},
      {"older xterm Ctrl+arrows", "\x1b[5D\x1b[5C", {keys::ctrl_left, keys::ctrl_right}},
      {"rxvt Ctrl+arrows", "\x1bOd\x1bOc", {keys::ctrl_left, keys::ctrl_right}},
      {"Shift+arrow is the arrow", "\x1b[1;2D", {keys::left}},
      {"Ctrl+End forms", "\x1b[1;5F\x1b[4;5~\x1b[8;5~\x1b[8^", {keys::ctrl_end, keys::ctrl_end, keys::ctrl_end, keys::ctrl_end}},
      {"Ctrl+Enter", "\x1b[27;5;13~\x1b[13;5u", {keys::ctrl_enter, keys::ctrl_enter}},
      {"Alt+letter", "\x1b" "a\x1bZ", {keys::alt_letter('a'), keys::alt_letter('z')}},
      // A connection's CR LF and CR NUL are one CR before they reach the decoder.
      {"Enter is CR, Ctrl+J is LF, NUL is nothing", std::string("\r\n\0", 3), {keys::enter, keys::ctrl_enter}},
      {"Backspace forms", "\x7f\x08", {keys::backspace, keys::backspace}},
      {"Tab and Ctrl+C", "\t\x03", {keys::tab, keys::ctrl_c}},
      {"other controls are characters", "\x01\x1f", {keys::character(1), keys::character(0x1f)}},
      {"UTF-8 mapped to CP437", "\xc3\xbc\xe2\x96\x91\xe2\x98\xba", {keys::glyph(0x81), keys::glyph(0xb0), keys::glyph(1)}},
      {"UTF-8 glyphs with control codes are typed", "\xe2\x99\xa5\xe2\x99\xaa\xe2\x97\x98\xe2\x97\x8b\xe2\x86\x90\xe2\x8c\x82",
       {keys::glyph(3), keys::glyph(0x0d), keys::glyph(8), keys::glyph(9), keys::glyph(0x1b), keys::glyph(0x7f)}},
      {"UTF-8 CP437 lacks", "\xe2\x82\xac" "a", {keys::refused, keys::character('a')}},
      {"broken UTF-8", "\xc3" "a\x80", {keys::refused, keys::character('a'), keys::refused}},
      {"unknown key sequences are unnamed keys", "\x1b[99~\x1b[1;5Q\x1bOX\x1b[[Z\x1b[~\x1b[27;5~", {keys::unnamed, keys::function_key(2), keys::unnamed, keys::unnamed, keys::unnamed, keys::unnamed}},
      {"reports are no keys", "\x1b[?1;2c\x1b[0n\x1b[I\x1b[O\x1b[8;25;80t\x1b[<0;12;5M\x1b[<0;12;5m\x1b[32;12;5Mq", {keys::character('q')}},
      {"X10 mouse report", "\x1b[M !!z", {keys::character('z')}},
      {"bracketed paste types its text", "\x1b[200~pa\x1b[201~", {keys::character('p'), keys::character('a')}},
      {"OSC to BEL and to ST", "\x1b]11;rgb:0000/0000/0000\x07" "a\x1b]0;title\x1b\\b", {keys::character('a'), keys::character('b')}},
      {"DCS APC PM SOS", "\x1bP1$r0m\x1b\\\x1b_apc\x1b\\\x1b^pm\x07\x1bXsos\x1b\\c", {keys::character('c')}},
      {"8-bit OSC and DCS", "\x9d" "0;t\x9c" "d\x90q\x07" "e", {keys::character('d'), keys::character('e')}},
      {"a string broken off by ESC", "\x1b]0;t\x1b[A", {keys::up}},
      {"Shift+Tab", "\x1b[Z", {keys::shift_tab}},
      {"Alt with a digit or a sign", "\x1b" "1\x1b" "0\x1b=\x1b,b", {keys::extended(120), keys::extended(129), keys::extended(131), keys::unnamed, keys::character('b')}},
      {"application keypad", "\x1bOq\x1bOk\x1bOM", {keys::character('1'), keys::character('+'), keys::enter}},
      {"Alt+Enter and Alt+Backspace (DEL and 08) are Alt chords", "\x1b\r\x1b\x7f\x1b\x08", {keys::unnamed, keys::unnamed, keys::unnamed}},
      {"ESC then another control is Esc and the key", "\x1b\t", {keys::escape, keys::character('\t')}},
      {"Alt+Shift+P, Alt+Shift+X, Alt+], Alt+_ and Alt+^ with nothing after them", "\x1bP", {keys::alt_letter('P')}},
      {"Alt+] alone", "\x1b]", {keys::alt_sign(']')}},
      {"a string ends at a control byte no string holds, which acts", "\x1b]0;title\x01" "a", {keys::character(1), keys::character('a')}},
      {"lone ESC at the end", "q\x1b", {keys::character('q'), keys::escape}},
      {"double ESC", "\x1b\x1b[A", {keys::escape, keys::up}},
  };
  // Whole lists are compared, so an extra, missing or misplaced key fails the row; the name tells
  // which, and the remaining rows still run.
  for (const auto& c : cases) {
    std::vector<KeyEvent> expected;
    for (Key key : c.expected) expected.push_back({KeyEvent::Kind::key, key});
    EXPECT_EQ(decode(c.bytes), expected) << c.name;
  }
}

// A cursor report's shape is never a key, asked for or not: one of two
// numbers is handed on as a report, any other is dropped.
TEST(KeyDecoder, ACursorReportsShapeIsNeverAKey) {
  // Of the four shapes, 1;5 and 12;40 have two numbers and become reports, while the ones with no
  // number and with a single 5 vanish. With the q that makes three events. The first is also what
  // xterm sends for Ctrl+F3, and the report wins.
  auto events = decode("\x1b[1;5R\x1b[R\x1b[5R\x1b[12;40Rq");
  // Must stop the test on a wrong count, as the lines below index the list.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, KeyEvent::Kind::position_report);
  EXPECT_EQ(events[0].row, 1);
  EXPECT_EQ(events[0].column, 5);
  EXPECT_EQ(events[1].kind, KeyEvent::Kind::position_report);
  EXPECT_EQ(events[1].row, 12);
  EXPECT_EQ(events[2], (KeyEvent{KeyEvent::Kind::key, keys::character('q')}));
}

// The string has 13 bytes and is cut at each place from 1 to 12: cut 1 leaves a bare ESC, cut 7
// the first byte of a three-byte character. There is no expire() between the two feeds, because it
// would turn that bare ESC into the Esc key.
TEST(KeyDecoder, SequencesSplitAcrossReadsStillDecode) {
  const std::string whole = "\x1b[1;5D\xe2\x96\x93\x1bOP\r";
  for (std::size_t cut = 1; cut < whole.size(); ++cut) {
    KeyDecoder decoder;
    std::vector<KeyEvent> events;
    decoder.feed(std::string_view(whole).substr(0, cut), events);
    decoder.feed(std::string_view(whole).substr(cut), events);
    EXPECT_EQ(events, keys_of({keys::ctrl_left, keys::glyph(0xb2), keys::f1, keys::enter}))
        << "cut at " << cut;
  }
}

TEST(KeyDecoder, ALoneEscapeWaitsUntilItsTimeIsUp) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  decoder.feed("\x1b", events);
  EXPECT_TRUE(events.empty());
  // An ESC may be the key itself or the start of a sequence, so it is held without an event. The
  // two kinds of wait let the caller tell this doubtful case from a sequence that has surely
  // begun, as after the "[".
  EXPECT_EQ(decoder.waiting(), KeyDecoder::Wait::escape);
  decoder.feed("[", events);
  EXPECT_EQ(decoder.waiting(), KeyDecoder::Wait::sequence);
  decoder.expire(events);  // an unfinished sequence is dropped, not typed
  EXPECT_TRUE(events.empty());
  // Proves that expire() has put the decoder back to its start: with ESC [ still pending, x would
  // be taken as the final byte of that sequence and not be typed.
  decoder.feed("x", events);
  EXPECT_EQ(events, keys_of({keys::character('x')}));
}

// The break has an event kind of its own and keeps its place in the order, so it stays clear which
// keys were typed before it.
TEST(KeyDecoder, CtrlBackslashIsTheBreakKeyAndNeverAKey) {
  EXPECT_EQ(decode("a\x1c" "b"),
            (std::vector<KeyEvent>{{KeyEvent::Kind::key, keys::character('a')},
                                   {KeyEvent::Kind::break_key, {}},
                                   {KeyEvent::Kind::key, keys::character('b')}}));
}

// In this character set a byte is a whole character, so 81h arrives as it is. The default decoder
// reads UTF-8, where a stray 81h is a broken character, and gets the same letter from C3h BCh, as
// a glyph.
TEST(KeyDecoder, Cp437InputTakesHighBytesAsCharacters) {
  KeyDecoder decoder(Charset::cp437);
  std::vector<KeyEvent> events;
  decoder.feed("\x81\xdb", events);
  EXPECT_EQ(events, keys_of({keys::character(0x81), keys::character(0xdb)}));
}

// All 500 digits and the closing ~ must be swallowed, or the rest would be typed as text. No key
// comes of it, unlike the shorter 99999999999 in the table below, which gives an unnamed key.
TEST(KeyDecoder, AnOverlongSequenceIsConsumedWhole) {
  std::string bytes = "\x1b[" + std::string(500, '1') + "~z";
  EXPECT_EQ(decode(bytes), keys_of({keys::character('z')}));
}

// Alt+] typed, then the next keys a moment later: the chord is an Alt key
// and every key after it acts, the break key among them.
TEST(KeyDecoder, AnAltChordThatLooksLikeAStringEndsWhenTheBytesStop) {
  // These five pairs also open the control strings DCS, SOS, OSC, APC and PM, so nothing but the
  // pause after them shows that a chord was meant.
  for (const char* chord : {"\x1bP", "\x1bX", "\x1b]", "\x1b_", "\x1b^"}) {
    KeyDecoder decoder;
    std::vector<KeyEvent> events;
    decoder.feed(chord, events);
    EXPECT_EQ(decoder.waiting(), KeyDecoder::Wait::escape) << "as short as a lone Esc's";
    decoder.expire(events);
    ASSERT_EQ(events.size(), 1u);
    // The chord is event 0; a, b, Enter and the break key follow as 1 to 4. Were the string still
    // open, a and b would be swallowed as its text.
    decoder.feed("ab\r\x1c", events);
    ASSERT_EQ(events.size(), 5u) << chord;
    EXPECT_EQ(events[1].key, keys::character('a'));
    EXPECT_EQ(events[3].key, keys::enter);
    EXPECT_EQ(events[4].kind, KeyEvent::Kind::break_key);
  }
  // Inside a string that has not stopped, Ctrl+\ and Ctrl+C still act.
  auto events = decode("\x1b]0;t\x1c\x1bP1$\x03");
  // Two events for two broken-off strings: neither "0;t" nor "1$" is typed.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, KeyEvent::Kind::break_key);
  EXPECT_EQ(events[1], decode("\x03")[0]);
}

TEST(KeyDecoder, AStringThatNeverEndsIsGivenUpAfterItsCap) {
  std::string bytes = "\x1b]" + std::string(1100, 'x') + "k";
  // Expiry is left out, so the cap alone has to end the string.
  auto events = decode(bytes, false);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), (KeyEvent{KeyEvent::Kind::key, keys::character('k')}));
  // With k among fewer than 100 events, at most 98 are left for the 1100 x's, so nearly all were
  // swallowed before the decoder gave up. The bound leaves the exact cap open.
  EXPECT_LT(events.size(), 100u);
}

}  // namespace

namespace {

// Every key of the decoder's tables, as the terminals that send it send it.
TEST(KeyDecoder, EveryKeyOfItsTablesDecodes) {
  // The modifier rows in numbers: 13 - 1 is 12, or 8 + 4, so Ctrl is held; 9 - 1 is 8, without the
  // 4, so the arrow stays plain; 7 - 1 is 6, or 4 + 2, Ctrl again. A 0 has to count as no
  // modifier, because 0 - 1 has every bit set and would pass for Ctrl.
  const std::vector<std::pair<std::string, Key>> sequences = {
      {"\x1b[18~", keys::function_key(7)},   {"\x1b[19~", keys::function_key(8)},
      {"\x1b[20~", keys::function_key(9)},   {"\x1b[24~", keys::f12},
      {"\x1bOj", keys::character('*')},      {"\x1bOk", keys::character('+')},
      {"\x1bOm", keys::character('-')},      {"\x1bOn", keys::character('.')},
      {"\x1bOo", keys::character('/')},      {"\x1bOp", keys::character('0')},
      {"\x1bOq", keys::character('1')},      {"\x1bOr", keys::character('2')},
      {"\x1bOs", keys::character('3')},      {"\x1bOt", keys::character('4')},
      {"\x1bOu", keys::character('5')},      {"\x1bOv", keys::character('6')},
      {"\x1bOw", keys::character('7')},      {"\x1bOx", keys::character('8')},
      {"\x1bOy", keys::character('9')},      {"\x1bO5D", keys::ctrl_left},
      // By character code, with and without Ctrl.
      {"\x1b[27;5;9~", keys::tab},           {"\x1b[27;5;27~", keys::escape},
      {"\x1b[27;5;127~", keys::backspace},   {"\x1b[27;5;8~", keys::backspace},
      {"\x1b[27;2;97~", keys::character('a')}, {"\x1b[27;2;126~", keys::character('~')},
      {"\x1b[27;2;32~", keys::character(' ')}, {"\x1b[27;5;31~", keys::unnamed},
      {"\x1b[27;5;200~", keys::unnamed},     {"\x1b[9u", keys::tab},
      {"\x1b[27u", keys::escape},            {"\x1b[127;5u", keys::backspace},
      {"\x1b[97;5u", keys::character('a')},  {"\x1b[13;5u", keys::ctrl_enter},
      // The modifier: Ctrl is the bit of 4 in m - 1, whatever else is held.
      {"\x1b[1;13D", keys::ctrl_left},       {"\x1b[1;9D", keys::left},
      {"\x1b[1;7C", keys::ctrl_right},       {"\x1b[1;0D", keys::left},
      {"\x1b[99999999999~", keys::unnamed},
  };
  for (const auto& [bytes, key] : sequences) {
    // The rows have no names, so the bytes themselves are shown, with control bytes written as
    // escapes.
    EXPECT_EQ(decode(bytes), (std::vector<KeyEvent>{{KeyEvent::Kind::key, key}})) << testing::PrintToString(bytes);
  }
}

}  // namespace

#pragma once
#include "screen_snapshot.hpp"

// An estimate of the program's own encoding, not a lower bound: what the
// renderer's vocabulary (CUP, CUF, CUB, CR, CR LF, BS, SGR, ED, EL,
// DECSTBM, DECTCEM, DECSCUSR; no REP) costs to bring a terminal from one
// screen to the next, by a model of it: the glyphs of the
// changed cells, one colour sequence per change of colours (five bytes for
// one attribute, three more for each further one), the cheapest cursor
// move of the vocabulary to each (forward over cells as cheap as a byte a
// cell), a line feed per band scroll, an erase of the band as three
// bytes, and six bytes for each time the cursor was shown or hidden, five
// for each change of its shape, as the terminal went through them. It
// leaves out what setting the terminal up costs (its modes, the scroll
// region) and what the line adds (the questions of the start, telnet's
// commands): those the bytes it is set beside include.
class EncodingEstimate {
 public:
  explicit EncodingEstimate(bool cp437) : cp437_(cp437) {}

  // The bytes from the screen before (a blank one, at first) to `to`, the
  // cursor shown or hidden `visibility_changes` times and its shape changed
  // `shape_changes` times on the way.
  long next(const Snapshot& to, int visibility_changes, int shape_changes);

 private:
  struct State {
    int row = 0, column = 0, fg = -1, bg = -1;
    bool blink = false;
  };
  using Cells = std::array<Cell, TextConsole::cell_count>;

  int colour_cost(const State& s, const Cell& cell, bool blank) const;
  long diff_cost(const Cells& from, const Cells& to, State& s) const;

  bool cp437_;
  Snapshot have_{};
  State state_;
  bool started_ = false;
};

// A floor for a first screen that owes nothing to any vocabulary: one
// erase, then the cells to paint in order with no cursor moves at all, the
// glyph bytes, the shortest colour sequence (four bytes) at each change of
// colours, and a run of one glyph as that glyph and a REP (ESC [ n b) where
// that is shorter.
long first_screen_floor(const Snapshot& screen, bool cp437);

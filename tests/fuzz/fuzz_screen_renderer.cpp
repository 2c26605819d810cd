// Screen-model operations chosen by the input, rendered after each batch and
// fed to a real terminal emulator (libvterm), which must then show exactly
// what the model holds; the cursor too; with REP and without.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/screen_renderer.hpp"
#include "support/screen_text.hpp"
#include "support/vterm_screen.hpp"

namespace {

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool more() const { return at < size; }
  int next(int range) { return at < size ? data[at++] % range : 0; }
};

void apply_one(TextConsole& model, Input& in) {
  switch (in.next(11)) {
    case 0: model.set_color(in.next(32)); break;
    case 1: model.set_color(in.next(32), in.next(16)); break;
    case 2: model.print_text(std::string(static_cast<std::size_t>(in.next(90)), static_cast<char>(in.next(256)))); break;
    case 3: model.print_line(std::string(static_cast<std::size_t>(in.next(20)), static_cast<char>(0x20 + in.next(95)))); break;
    case 4: model.locate(model.viewport_top() + in.next(model.viewport_bottom() - model.viewport_top() + 1), 1 + in.next(80)); break;
    case 5: model.clear_viewport(); break;
    case 6: model.set_viewport(14, 24); break;
    case 7: model.show_cursor(in.next(2) ? CursorShape::block : CursorShape::underline); break;
    case 8: model.hide_cursor(); break;
    case 9: model.write_char(static_cast<std::uint8_t>(in.next(256))); break;
    case 10: model.print_plain("*Break*\r\nHit any key"); break;
  }
}

}  // namespace

// The emulator, a library built without the sanitizers, moves its rows of
// cells with memmove at every scroll; the address sanitizer's own memmove,
// which that call would reach, copies a byte at a time and took a fifth of
// this target's time. The C library's serves it instead. The code under
// test is unchanged: its moves are the compiler's, checked by the
// sanitizer as before.
extern "C" void* __memmove_chk(void* to, const void* from, std::size_t size, std::size_t room);
extern "C" void* memmove(void* to, const void* from, std::size_t size) {
  // Called through a pointer, so that the compiler does not make it a
  // memmove again.
  static void* (*const volatile c_library)(void*, const void*, std::size_t, std::size_t) = __memmove_chk;
  return c_library(to, from, size, size);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  TextConsole model;
  // The CP437 dialect's raw bytes are no UTF-8 for the emulator: the check
  // is of the UTF-8 dialect, whose glyphs it can read back, with the
  // terminal's own repeat (REP, which the emulator takes) or without, as
  // the input's first byte says.
  TerminalDialect dialect;
  dialect.repeats = in.next(2) == 1;
  ScreenRenderer renderer{dialect};
  // One emulator for every input, switched off and on again: making one
  // costs more than most inputs.
  static EmulatedTerminal term;
  term.reset();
  term.feed("left by an earlier program\x1b[5;5Hmore");
  model.clear_viewport();
  ScreenMatch match;
  while (in.more()) {
    for (int ops = 1 + in.next(12); ops > 0 && in.more(); --ops) apply_one(model, in);
    std::string bytes;
    renderer.render(model, bytes);
    term.feed(bytes);
    if (!match.first_difference(model, term).empty()) std::abort();
    if (term.cursor_row() != model.cursor_row() || term.cursor_column() != std::min(model.cursor_column(), 80) ||
        term.cursor_visible() != model.cursor_visible()) {
      std::abort();
    }
  }
  return 0;
}

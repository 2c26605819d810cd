// What the keyboard fuzzers share: input typed into a scripted terminal in
// pieces of 1 to 16 bytes, some after a pause (up to `longest_pause`), as it
// arrives over a network; and a display that sends nothing, so that the
// fuzzer spends its time on the input.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "console/display.hpp"
#include "support/fake_terminal.hpp"

inline void type_as_over_a_network(FakeTerminal& terminal, const std::uint8_t* data, std::size_t size,
                                   std::uint32_t seed, int longest_pause) {
  std::uint32_t state = seed;
  for (std::size_t at = 0; at < size;) {
    state = state * 1103515245u + 12345u;
    std::size_t length = std::min<std::size_t>(1 + (state >> 16) % 16, size - at);
    auto delay = std::chrono::milliseconds((state >> 8) % 4 == 0 ? (state >> 20) % static_cast<std::uint32_t>(longest_pause) : 0);
    terminal.type_after(delay, std::string(reinterpret_cast<const char*>(data + at), length));
    at += length;
  }
}

struct UnsentDisplay : Display {
  void flush() override {}
  void redraw() override {}
  void bell() override {}
  void ask(std::string_view) override {}
};

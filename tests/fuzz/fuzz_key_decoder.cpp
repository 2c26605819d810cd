// Arbitrary input bytes through the key decoder, whole and split at a point
// the input chooses: the decoder is resumable, so both give the same keys;
// and no input gives more keys than it has bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "keyboard/key_decoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  bool cp437 = data[0] & 1;
  std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);
  std::size_t split = data[1] % (input.size() + 1);
  KeyDecoder whole(cp437 ? Charset::cp437 : Charset::utf8), pieces(cp437 ? Charset::cp437 : Charset::utf8);
  std::vector<KeyEvent> a, b;
  whole.feed(input, a);
  whole.expire(a);
  pieces.feed(input.substr(0, split), b);
  pieces.feed(input.substr(split), b);
  pieces.expire(b);
  if (a != b || a.size() > input.size()) std::abort();
  if (whole.waiting() != KeyDecoder::Wait::none) std::abort();
  return 0;
}

// The simplest program a terminal can run: raw mode, every byte read is
// written back, until the input ends. The benchmark sets the real program's
// CPU per key beside this one's, measured the same way on a pseudo-terminal
// over the same keys.
#include <termios.h>
#include <unistd.h>

int main() {
  termios saved{}, raw{};
  tcgetattr(0, &saved);
  raw = saved;
  cfmakeraw(&raw);
  tcsetattr(0, TCSANOW, &raw);
  char byte;
  while (read(0, &byte, 1) == 1) {
    if (write(1, &byte, 1) != 1) break;
  }
  tcsetattr(0, TCSANOW, &saved);
  return 0;
}

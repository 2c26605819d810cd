// The reference for the start: a program that writes the same first screen
// as the real one (the bytes of a file) on the same kind of line and does
// nothing else, then waits for its input to end.
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  int fd = open(argv[1], O_RDONLY);
  if (fd < 0) return 2;
  char buffer[65536];
  ssize_t n = read(fd, buffer, sizeof buffer);
  close(fd);
  for (ssize_t at = 0; at < n;) {
    ssize_t written = write(1, buffer + at, static_cast<size_t>(n - at));
    if (written <= 0) return 1;
    at += written;
  }
  char byte;
  while (read(0, &byte, 1) == 1) {
  }
  return 0;
}

// The cat-like baseline of the whole-process benchmark: reads the input file
// through and writes the given number of bytes to the output file, both in
// 64 KiB blocks, so that a decompiling run can be compared with the bare
// cost of its input and output.
// Usage: kavex_read_write INPUT OUTPUT BYTES
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::size_t kBlock = 65536;

bool WriteAll(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s INPUT OUTPUT BYTES\n", argv[0]);
    return 2;
  }
  unsigned long long bytes = std::strtoull(argv[3], nullptr, 10);
  int in = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  int out = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (in < 0 || out < 0) {
    std::perror("open");
    return 1;
  }
  std::vector<char> buf(kBlock, ' ');
  unsigned long long inputBytes = 0;
  for (;;) {
    ssize_t r = ::read(in, buf.data(), buf.size());
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    inputBytes += static_cast<unsigned long long>(r);
  }
  // The block read last stands in for the output text.
  for (unsigned long long left = bytes; left > 0;) {
    std::size_t n = left < kBlock ? static_cast<std::size_t>(left) : kBlock;
    if (!WriteAll(out, buf.data(), n)) {
      std::perror(argv[2]);
      return 1;
    }
    left -= n;
  }
  ::close(in);
  if (::close(out) != 0) return 1;
  std::printf("read %llu, wrote %llu\n", inputBytes, bytes);
  return 0;
}

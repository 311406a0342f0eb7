// Built with the program's own options, so that the hardening check can find
// what those options do to code the program may not contain: a frame larger
// than a page, which stack-clash protection probes page by page, and a copy
// into a buffer of known size, which fortification checks.

#include <cstddef>
#include <cstring>

namespace {

constexpr std::size_t kLargeFrame = 65536;  // bytes, 16 pages

}  // namespace

int LargeFrame(int index) {
  volatile char frame[kLargeFrame];
  frame[index] = 1;
  return frame[0];
}

void FortifiedCopy(char* out, const char* in, std::size_t count) {
  char buffer[16];
  std::memcpy(buffer, in, count);
  std::memcpy(out, buffer, sizeof buffer);
}

int main(int argc, char** argv) {
  char out[16];
  FortifiedCopy(out, argv[0], static_cast<std::size_t>(argc));
  return LargeFrame(argc) + out[0];
}

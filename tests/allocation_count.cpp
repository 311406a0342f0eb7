#include "allocation_count.h"

#include <cstdlib>
#include <new>

namespace {
long g_count = 0;  // single-threaded: the GL tests draw on one thread
}  // namespace

long AllocationCount() {
  return g_count;
}

void* operator new(std::size_t size) {
  ++g_count;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

/*
 * Counts allocations made through operator new. The plain and array forms go through Allocate, the
 * aligned ones through AllocateAligned, and both raise one counter, which AllocationCount reads.
 * Deletes leave the count alone, so a stretch of code is measured by the difference of two
 * readings.
 */
#include "allocation_count.h"

#include <cstdlib>
#include <new>

// Every replaceable form is replaced, so that whatever allocates through one
// frees through its partner here; a sanitizer would otherwise see its own
// operator new paired with this file's delete.

namespace {

long g_count = 0;  // single-threaded: the GL tests draw on one thread

void* Allocate(std::size_t size) {
  ++g_count;
  // malloc(0) may return null, which OrThrow would take for a failure, so zero bytes become one.
  return std::malloc(size ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  ++g_count;
  const auto align = static_cast<std::size_t>(alignment);
  // Rounds the size up to a multiple of the alignment, as C11 asks of aligned_alloc: 100 bytes at
  // alignment 64 give 163 / 64 = 2, so 128 bytes.
  return std::aligned_alloc(align, (size + align - 1) / align * align);
}

// Used by the throwing forms only; the nothrow ones hand the null to their caller.
void* OrThrow(void* p) {
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

long AllocationCount() { return g_count; }

void* operator new(std::size_t size) { return OrThrow(Allocate(size)); }
void* operator new[](std::size_t size) { return OrThrow(Allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return OrThrow(AllocateAligned(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return OrThrow(AllocateAligned(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}

// free takes blocks from malloc and aligned_alloc alike and ignores null, so the deletes can drop
// size and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

// The replaced operators allocate with malloc and release with free, every form of them, so
// that a block is released by the same heap whatever form made it.

#include "failing_allocator.hpp"

#include <cstdlib>
#include <new>

#include "simhost/host_work.hpp"

namespace quillfold::testing {
namespace {

bool injecting = false;
std::size_t counted = 0;
std::size_t firstFailing = 0;
bool failingPersists = false;

bool nextAllocationFails() noexcept {
    if (!injecting || simhost::hostAtWork()) return false;
    ++counted;
    if (firstFailing == 0) return false;
    return counted == firstFailing || (failingPersists && counted > firstFailing);
}

void* allocate(std::size_t size) noexcept {
    if (nextAllocationFails()) return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
    if (nextAllocationFails()) return nullptr;
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (size + align - 1) / align * align;
    return std::aligned_alloc(align, rounded == 0 ? align : rounded);
}

}  // namespace

void injectAllocationFailure(std::size_t first, bool persistent) noexcept {
    counted = 0;
    firstFailing = first;
    failingPersists = persistent;
    injecting = true;
}

std::size_t endAllocationFailure() noexcept {
    injecting = false;
    return counted;
}

}  // namespace quillfold::testing

namespace {

void* allocateOrThrow(std::size_t size) {
    void* block = quillfold::testing::allocate(size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void* allocateAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
    void* block = quillfold::testing::allocateAligned(size, alignment);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

}  // namespace

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return quillfold::testing::allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return quillfold::testing::allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return quillfold::testing::allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return quillfold::testing::allocateAligned(size, alignment);
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }

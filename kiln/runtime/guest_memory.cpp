/*
 * Reserves the guest space as one inaccessible host mapping and opens parts of it by changing page
 * protection. The object owns the mapping, so host pointers taken from it end with it.
 */
#include "kiln/runtime/guest_memory.h"

#include <sys/mman.h>
#include <unistd.h>

namespace kiln::runtime {
namespace {

uint64_t PageSize() {
  static const uint64_t size = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  return size;
}

// Host offsets [begin, end) made accessible, widened to whole pages.
bool CommitHostRange(uint8_t* base, uint64_t begin, uint64_t end) {
  const uint64_t page = PageSize();
  // With 4096-byte pages, [0x1234, 0x2001) becomes [0x1000, 0x3000). The masks need a page size
  // that is a power of two.
  begin &= ~(page - 1);
  end = (end + page - 1) & ~(page - 1);
  return mprotect(base + begin, end - begin, PROT_READ | PROT_WRITE) == 0;
}

}  // namespace

std::unique_ptr<GuestMemory> GuestMemory::Create() {
  void* base = mmap(nullptr, translation::kGuestSpaceHostBytes, PROT_NONE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (base == MAP_FAILED) {
    return nullptr;
  }
  return std::unique_ptr<GuestMemory>(new GuestMemory(static_cast<uint8_t*>(base)));
}

GuestMemory::~GuestMemory() {
  munmap(base_, translation::kGuestSpaceHostBytes);
}

bool GuestMemory::Commit(uint32_t address, uint32_t size) {
  // In 64 bits a range may end exactly at 4 GB: 0xFFFFF000 + 0x1000 is 0x100000000, not 0.
  const uint64_t end = uint64_t{address} + size;
  if (size == 0 || end > 0x1'0000'0000ull) {
    return false;
  }
  // A range that crosses into the high region is two host ranges, 0x1000 apart.
  const uint64_t high = translation::kHighRegionStart;
  if (address < high && end > high) {
    return CommitHostRange(base_, address, high) &&
           CommitHostRange(base_, high + translation::kHighRegionShift,
                           end + translation::kHighRegionShift);
  }
  // The range lies on one side of the boundary here, so translating its start is enough.
  const uint64_t begin = translation::HostOffset(address);
  return CommitHostRange(base_, begin, begin + size);
}

}  // namespace kiln::runtime

#include "foundation/xml/xml_memory.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

namespace cadrelle {

// The start of each further reservation of a region.
struct Reservation {
  Reservation* next;
};

// A region: the pages of one reservation, and further reservations when the document outgrows
// it. The region's own record lies at the start of its first reservation, so a region takes no
// block of the heap (which would stay below whatever is built next, as the document would).
struct Region {
  std::atomic<std::size_t> holds{1};  // its blocks, and its scope while that lives
  char* next = nullptr;               // the first free byte of the current reservation
  char* committedEnd = nullptr;
  char* reservedEnd = nullptr;
  Reservation* more = nullptr;        // the further reservations, the newest first
  std::size_t committed = 0;
  std::size_t nextReservation = 0;
};

namespace {

constexpr std::size_t RoundUp(std::size_t n, std::size_t unit) { return (n + unit - 1) / unit * unit; }

constexpr std::size_t kGranularity = 64 * 1024;  // of the system's reservations
// Pages are committed this many bytes at a time: a small step keeps what a document holds
// close to what it uses, a large one makes fewer calls.
constexpr std::size_t kCommitStep = 16 * 1024;
constexpr std::size_t kLargestReservation = std::size_t{16} << 20;
// The word before a block names its region; it takes a whole alignment unit.
constexpr std::size_t kHeader = kXmlBlockAlignment;
static_assert(sizeof(Region*) <= kHeader && alignof(std::max_align_t) >= kXmlBlockAlignment);
constexpr std::size_t kReservationHeader = RoundUp(sizeof(Reservation), kXmlBlockAlignment);

thread_local Region* t_region = nullptr;
std::atomic<std::size_t> g_regionsAlive{0};
// Page scopes open on any thread. Read before t_region, so that a block made while none is open
// (nearly every block, and every block in the hook library) does not touch the thread-local
// pointer: MinGW's thread_local is emulated and would give each such thread a block of its own.
std::atomic<std::size_t> g_scopesOpen{0};

char* Reserve(std::size_t bytes) {
  return static_cast<char*>(::VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS));
}

// Commits the pages up to `need` bytes past the region's next free byte; false when they lie
// beyond its reservation or the system refused them.
bool CommitFor(Region& r, std::size_t need) {
  if (need <= static_cast<std::size_t>(r.committedEnd - r.next)) return true;
  if (need > static_cast<std::size_t>(r.reservedEnd - r.next)) return false;
  const std::size_t missing = need - static_cast<std::size_t>(r.committedEnd - r.next);
  const std::size_t step = std::min(RoundUp(missing, kCommitStep),
                                    static_cast<std::size_t>(r.reservedEnd - r.committedEnd));
  if (!::VirtualAlloc(r.committedEnd, step, MEM_COMMIT, PAGE_READWRITE)) return false;
  r.committedEnd += step;
  r.committed += step;
  return true;
}

char* TakeFrom(Region& r, std::size_t need) {
  if (!CommitFor(r, need)) {
    // A further reservation; the rest of the current one is left unused.
    const std::size_t size =
        std::max(r.nextReservation, RoundUp(need + kReservationHeader, kGranularity));
    const std::size_t committed = std::min(size, RoundUp(need + kReservationHeader, kCommitStep));
    char* base = Reserve(size);
    if (!base) return nullptr;
    if (!::VirtualAlloc(base, committed, MEM_COMMIT, PAGE_READWRITE)) {
      ::VirtualFree(base, 0, MEM_RELEASE);
      return nullptr;
    }
    r.more = new (base) Reservation{r.more};
    r.next = base + kReservationHeader;
    r.committedEnd = base + committed;
    r.reservedEnd = base + size;
    r.committed += committed;
    r.nextReservation = std::min(size * 2, kLargestReservation);
  }
  char* block = r.next;
  r.next += need;
  return block;
}

void Release(Region* r) noexcept {
  for (Reservation* more = r->more; more;) {
    Reservation* next = more->next;
    ::VirtualFree(more, 0, MEM_RELEASE);
    more = next;
  }
  r->~Region();
  ::VirtualFree(r, 0, MEM_RELEASE);
  g_regionsAlive.fetch_sub(1, std::memory_order_relaxed);
}

void Drop(Region* r) noexcept {
  if (r->holds.fetch_sub(1, std::memory_order_acq_rel) == 1) Release(r);
}

}  // namespace

void* XmlBlockAllocate(std::size_t bytes) {
  if (bytes > std::numeric_limits<std::size_t>::max() - 2 * kHeader) throw std::bad_alloc();
  if (Region* r = g_scopesOpen.load(std::memory_order_relaxed) != 0 ? t_region : nullptr) {
    if (char* block = TakeFrom(*r, RoundUp(bytes + kHeader, kXmlBlockAlignment))) {
      r->holds.fetch_add(1, std::memory_order_relaxed);
      *reinterpret_cast<Region**>(block) = r;
      return block + kHeader;
    }
  }
  char* block = static_cast<char*>(::operator new(bytes + kHeader));
  *reinterpret_cast<Region**>(block) = nullptr;
  return block + kHeader;
}

void XmlBlockFree(void* block) noexcept {
  if (!block) return;
  char* start = static_cast<char*>(block) - kHeader;
  if (Region* r = *reinterpret_cast<Region**>(start))
    Drop(r);
  else
    ::operator delete(start);
}

XmlPagesScope::XmlPagesScope(std::size_t expectedBytes) : region_(nullptr), previous_(t_region) {
  g_scopesOpen.fetch_add(1, std::memory_order_relaxed);
  const std::size_t size =
      RoundUp(std::clamp(expectedBytes, kGranularity, kLargestReservation), kGranularity);
  if (char* base = Reserve(size)) {
    if (::VirtualAlloc(base, kCommitStep, MEM_COMMIT, PAGE_READWRITE)) {
      region_ = new (base) Region;
      g_regionsAlive.fetch_add(1, std::memory_order_relaxed);
      region_->next = base + RoundUp(sizeof(Region), kXmlBlockAlignment);
      region_->committedEnd = base + kCommitStep;
      region_->reservedEnd = base + size;
      region_->committed = kCommitStep;
      region_->nextReservation = std::min(size * 2, kLargestReservation);
    } else {
      ::VirtualFree(base, 0, MEM_RELEASE);
    }
  }
  // Without a region of its own the scope's blocks come from the heap, not from an outer one.
  t_region = region_;
}

XmlPagesScope::~XmlPagesScope() {
  t_region = previous_;
  g_scopesOpen.fetch_sub(1, std::memory_order_relaxed);
  if (region_) Drop(region_);
}

std::size_t XmlRegionsAlive() noexcept { return g_regionsAlive.load(std::memory_order_relaxed); }

std::size_t XmlPagesScope::CommittedBytes() const noexcept { return region_ ? region_->committed : 0; }

}  // namespace cadrelle

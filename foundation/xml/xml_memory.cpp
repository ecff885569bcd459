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
// Pages are committed at least this many bytes at a time, and at most an eighth of what the
// region holds committed already (up to kLargestCommitStep): a small step keeps what a small
// document holds close to what it uses, a large one makes fewer calls (a commit is a system call
// and more under Wine: a 1,000-rule document took 180 steps of 16 KB), and an eighth bounds
// what a large document holds beyond its use.
constexpr std::size_t kCommitStep = 16 * 1024;
constexpr std::size_t kLargestCommitStep = 256 * 1024;
constexpr std::size_t kLargestReservation = std::size_t{16} << 20;
// The word before a block names its region; it takes a whole alignment unit.
constexpr std::size_t kHeader = kXmlBlockAlignment;
static_assert(sizeof(Region*) <= kHeader && alignof(std::max_align_t) >= kXmlBlockAlignment);
constexpr std::size_t kReservationHeader = RoundUp(sizeof(Reservation), kXmlBlockAlignment);

std::atomic<std::size_t> g_regionsAlive{0};
// Page scopes open on any thread. Read before the thread's region, so that a block made while
// none is open (nearly every block, and every block in the hook library) does not look it up.
std::atomic<std::size_t> g_scopesOpen{0};

// The region of the scope open on this thread lives in a TLS slot of the system's, taken when
// the first scope opens: MinGW's thread_local is emulated (a lookup behind a lock on every read,
// a tenth of the blocks' cost in a document's read) and gives each thread that touches it a
// block of its own.
class RegionSlot {
 public:
  ~RegionSlot() {
    if (index_ != TLS_OUT_OF_INDEXES) ::TlsFree(index_);
  }
  // Read only while a scope is open somewhere (so once the slot was taken, or none could be).
  Region* Get() const noexcept {
    const DWORD index = index_.load(std::memory_order_acquire);
    if (index == TLS_OUT_OF_INDEXES) return nullptr;
    // TlsGetValue clears the thread's last error, and a block may be made between a failed call
    // and its caller's GetLastError.
    const DWORD lastError = ::GetLastError();
    auto* r = static_cast<Region*>(::TlsGetValue(index));
    ::SetLastError(lastError);
    return r;
  }
  // False when the system has no slot left: the scope's blocks then come from the heap.
  bool Set(Region* r) noexcept {
    DWORD index = index_.load(std::memory_order_acquire);
    if (index == TLS_OUT_OF_INDEXES) {
      if (!r) return true;
      const DWORD fresh = ::TlsAlloc();
      if (fresh == TLS_OUT_OF_INDEXES) return false;
      if (index_.compare_exchange_strong(index, fresh, std::memory_order_acq_rel))
        index = fresh;
      else
        ::TlsFree(fresh);  // another thread's scope took one first
    }
    return ::TlsSetValue(index, r) != FALSE;
  }

 private:
  std::atomic<DWORD> index_{TLS_OUT_OF_INDEXES};
};
RegionSlot g_slot;

char* Reserve(std::size_t bytes) {
  return static_cast<char*>(::VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS));
}

// Commits the pages up to `need` bytes past the region's next free byte; false when they lie
// beyond its reservation or the system refused them.
bool CommitFor(Region& r, std::size_t need) {
  if (need <= static_cast<std::size_t>(r.committedEnd - r.next)) return true;
  if (need > static_cast<std::size_t>(r.reservedEnd - r.next)) return false;
  const std::size_t missing = need - static_cast<std::size_t>(r.committedEnd - r.next);
  const std::size_t step = std::min(
      RoundUp(std::max(missing, std::min(r.committed / 8, kLargestCommitStep)), kCommitStep),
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
  if (Region* r = g_scopesOpen.load(std::memory_order_relaxed) != 0 ? g_slot.Get() : nullptr) {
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

XmlPagesScope::XmlPagesScope(std::size_t expectedBytes) : region_(nullptr), previous_(nullptr) {
  g_scopesOpen.fetch_add(1, std::memory_order_relaxed);
  previous_ = g_slot.Get();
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
  if (!g_slot.Set(region_) && region_) {
    Drop(region_);
    region_ = nullptr;
  }
}

XmlPagesScope::~XmlPagesScope() {
  g_slot.Set(previous_);
  g_scopesOpen.fetch_sub(1, std::memory_order_relaxed);
  if (region_) Drop(region_);
}

std::size_t XmlRegionsAlive() noexcept { return g_regionsAlive.load(std::memory_order_relaxed); }

std::size_t XmlPagesScope::CommittedBytes() const noexcept { return region_ ? region_->committed : 0; }

}  // namespace cadrelle

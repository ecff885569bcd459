#pragma once
// Where a document's nodes, child arrays and attribute arrays live (docs/xml.md, "A parsed
// document's pages").
//
// A large document read from text or binary XML is built in pages of its own, reserved from the
// system for that document, and those pages go back to the system when the document's last block
// is freed. Built in the process's heap instead, a document read and freed around the building of
// something else (a configuration's load) leaves its freed blocks below the blocks of what was
// built, and the heap keeps them committed for as long as those live.
//
// Every block of these classes carries its region in the word before it (none for a block of the
// heap), so a node moved into another document, or freed on another thread, frees as it should;
// a region lives while any of its blocks does.
#include <cstddef>
#include <limits>
#include <new>

namespace cadrelle {

// What the document's classes need (a value's 64-bit numbers, in the 32-bit tree too).
inline constexpr std::size_t kXmlBlockAlignment = 8;
// Documents read from this much text and more are built in pages of their own
// (CreateXmlDocFromText); a region is reserved for about this many bytes a byte of text (a
// configuration's rules took about ten).
inline constexpr std::size_t kXmlPagedTextBytes = 16 * 1024;
inline constexpr std::size_t kXmlNodeBytesPerTextByte = 10;
// A binary image is about half as long as its text and builds the same tree (a 1,000-rule
// document took about 13 bytes a byte of the image): its region is reserved for this many a byte,
// so that the tree fits the first reservation.
inline constexpr std::size_t kXmlNodeBytesPerBinaryByte = 16;

// The block comes from the region of the XmlPagesScope living on this thread, else from the heap.
void* XmlBlockAllocate(std::size_t bytes);
void XmlBlockFree(void* block) noexcept;

// While one lives on this thread, XmlBlockAllocate takes its blocks from a region reserved for
// one document (expectedBytes: about what the document will take). Blocks made while it lives
// belong to the region; the region's pages are released once the scope has ended and the last
// of its blocks is freed.
class XmlPagesScope {
 public:
  explicit XmlPagesScope(std::size_t expectedBytes);
  ~XmlPagesScope();
  XmlPagesScope(const XmlPagesScope&) = delete;
  XmlPagesScope& operator=(const XmlPagesScope&) = delete;

  // The bytes of pages the region holds committed (0 when it could not reserve any).
  std::size_t CommittedBytes() const noexcept;

 private:
  struct Region* region_;
  struct Region* previous_;
};

// Regions not yet released (the pages of documents, or of parts of them, still held).
std::size_t XmlRegionsAlive() noexcept;

// The element arrays of the document's classes, from the same blocks.
template <class T>
struct XmlAllocator {
  using value_type = T;
  static_assert(alignof(T) <= kXmlBlockAlignment, "an XML block is aligned to 8 bytes only");

  XmlAllocator() noexcept = default;
  template <class U>
  XmlAllocator(const XmlAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(XmlBlockAllocate(count * sizeof(T)));
  }
  void deallocate(T* block, std::size_t) noexcept { XmlBlockFree(block); }

  template <class U>
  bool operator==(const XmlAllocator<U>&) const noexcept { return true; }
};

}  // namespace cadrelle

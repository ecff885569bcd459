#pragma once
// Interned names of elements, attributes and processing-instruction targets. A name's id is its
// index; ids 0-4 are always "#text", "#cdata-section", "#comment", "#document" and "xml".
// Names compare case-sensitively. The table may be shared by documents on several threads,
// so lookups and additions are serialised.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/value/ref_ptr.h"

namespace cadrelle {

enum XmlFixedNameId : int32_t {
  kXmlTextNameId = 0,
  kXmlCDataNameId = 1,
  kXmlCommentNameId = 2,
  kXmlDocumentNameId = 3,
  kXmlXmlNameId = 4,
};

inline constexpr int32_t kXmlDefaultBucketCount = 4096;

class IXmlNameTable : public RefCounted<IUnknownLike> {
 public:
  explicit IXmlNameTable(int32_t bucketCount = kXmlDefaultBucketCount);

  // The id of a name, adding it when new; -1 for the empty name.
  int32_t GetId(std::string_view name);
  // The id of a name already in the table, or -1; adds nothing.
  int32_t FindId(std::string_view name) const;
  // The name of an id; empty for an id outside the table.
  const std::string& GetName(int32_t id) const;
  int32_t Count() const;
  int32_t BucketCount() const;

  static uint32_t Hash(std::string_view name);

  // Replaces every name; the buckets are rebuilt from the names in id order (which is how a
  // consistent table lays them out). Used by the binary reader.
  void Reset(std::vector<std::string> names, int32_t bucketCount);
  // Snapshot of the non-empty buckets in ascending order: (bucket index, ids).
  std::vector<std::pair<int32_t, std::vector<int32_t>>> UsedBuckets() const;
  std::vector<std::string> Names() const;

 private:
  int32_t AddLocked(std::string_view name);

  void ResetBuckets(int32_t bucketCount);

  mutable std::mutex lock_;
  std::deque<std::string> names_;  // a deque keeps references to names valid while it grows
  // Each bucket is a chain of ids in the order they were added: the first id per bucket, and
  // per id the next id of its bucket (-1 ends a chain). Flat arrays keep a fresh table small.
  std::vector<int32_t> heads_;
  std::vector<int32_t> next_;
};

// The table shared by documents created without one of their own.
RefPtr<IXmlNameTable> GlobalXmlNameTable();

}  // namespace cadrelle

#include "foundation/xml/name_table.h"

namespace cadrelle {
namespace {
const char* const kFixedNames[] = {"#text", "#cdata-section", "#comment", "#document", "xml"};
const std::string kNoName;
}  // namespace

IXmlNameTable::IXmlNameTable(int32_t bucketCount) {
  ResetBuckets(bucketCount);
  for (const char* name : kFixedNames) AddLocked(name);
}

void IXmlNameTable::ResetBuckets(int32_t bucketCount) {
  heads_.assign(static_cast<size_t>(bucketCount > 0 ? bucketCount : 1), -1);
  next_.clear();
}

uint32_t IXmlNameTable::Hash(std::string_view name) {
  uint32_t h = 0;
  for (unsigned char c : name) h = h * 33 + c;
  return h;
}

int32_t IXmlNameTable::AddLocked(std::string_view name) {
  const auto id = static_cast<int32_t>(names_.size());
  names_.emplace_back(name);
  next_.push_back(-1);
  int32_t* link = &heads_[Hash(name) % heads_.size()];
  while (*link >= 0) link = &next_[static_cast<size_t>(*link)];
  *link = id;
  return id;
}

int32_t IXmlNameTable::FindId(std::string_view name) const {
  if (name.empty()) return -1;
  std::lock_guard<std::mutex> guard(lock_);
  for (int32_t id = heads_[Hash(name) % heads_.size()]; id >= 0; id = next_[static_cast<size_t>(id)])
    if (names_[static_cast<size_t>(id)] == name) return id;
  return -1;
}

int32_t IXmlNameTable::GetId(std::string_view name) {
  if (name.empty()) return -1;
  std::lock_guard<std::mutex> guard(lock_);
  for (int32_t id = heads_[Hash(name) % heads_.size()]; id >= 0; id = next_[static_cast<size_t>(id)])
    if (names_[static_cast<size_t>(id)] == name) return id;
  return AddLocked(name);
}

const std::string& IXmlNameTable::GetName(int32_t id) const {
  std::lock_guard<std::mutex> guard(lock_);
  if (id < 0 || static_cast<size_t>(id) >= names_.size()) return kNoName;
  return names_[static_cast<size_t>(id)];
}

int32_t IXmlNameTable::Count() const {
  std::lock_guard<std::mutex> guard(lock_);
  return static_cast<int32_t>(names_.size());
}

int32_t IXmlNameTable::BucketCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return static_cast<int32_t>(heads_.size());
}

void IXmlNameTable::Reset(std::vector<std::string> names, int32_t bucketCount) {
  std::lock_guard<std::mutex> guard(lock_);
  names_.clear();
  ResetBuckets(bucketCount);
  for (auto& name : names) AddLocked(name);
}

std::vector<std::pair<int32_t, std::vector<int32_t>>> IXmlNameTable::UsedBuckets() const {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<std::pair<int32_t, std::vector<int32_t>>> used;
  for (size_t i = 0; i < heads_.size(); ++i) {
    if (heads_[i] < 0) continue;
    std::vector<int32_t> ids;
    for (int32_t id = heads_[i]; id >= 0; id = next_[static_cast<size_t>(id)]) ids.push_back(id);
    used.emplace_back(static_cast<int32_t>(i), std::move(ids));
  }
  return used;
}

std::vector<std::string> IXmlNameTable::Names() const {
  std::lock_guard<std::mutex> guard(lock_);
  return std::vector<std::string>(names_.begin(), names_.end());
}

RefPtr<IXmlNameTable> GlobalXmlNameTable() {
  // Made on first use; documents hold their own references, so the order of teardown at exit
  // does not matter.
  static const RefPtr<IXmlNameTable> table = MakeRef<IXmlNameTable>(kXmlDefaultBucketCount);
  return table;
}

}  // namespace cadrelle

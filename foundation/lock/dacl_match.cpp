#include "foundation/lock/dacl_match.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace cadrelle {
namespace {

// Where an entry's rights apply.
enum class Scope : BYTE { Self, ChildFolders, ChildFiles, Other };

struct Grant {
  BYTE type = 0;
  Scope scope = Scope::Self;
  bool childrenOnly = false;  // NO_PROPAGATE_INHERIT: the children, not their content
  std::string trustee;        // the SID's bytes; an unknown entry's whole bytes
  ACCESS_MASK mask = 0;

  auto Key() const { return std::tie(type, scope, childrenOnly, trustee); }
};

ACCESS_MASK FileRights(ACCESS_MASK mask) {
  GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
  ::MapGenericMask(&mask, &mapping);
  return mask & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL);
}

// The DACL as one summed mask per kind, trustee and scope, in a fixed order.
std::vector<Grant> Grants(const ACL* acl) {
  std::vector<Grant> grants;
  for (DWORD i = 0; i < acl->AceCount; ++i) {
    void* ace = nullptr;
    if (!::GetAce(const_cast<ACL*>(acl), i, &ace)) continue;
    const auto* header = static_cast<const ACE_HEADER*>(ace);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE && header->AceType != ACCESS_DENIED_ACE_TYPE) {
      grants.push_back({header->AceType, Scope::Other, false,
                        std::string(static_cast<const char*>(ace), header->AceSize), 0});
      continue;
    }
    // Allowed and denied entries share their layout.
    const auto* entry = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
    PSID sid = const_cast<DWORD*>(&entry->SidStart);
    if (!::IsValidSid(sid)) continue;
    const std::string trustee(static_cast<const char*>(sid), ::GetLengthSid(sid));
    const ACCESS_MASK mask = FileRights(entry->Mask);
    const BYTE flags = header->AceFlags;
    const bool childrenOnly = (flags & NO_PROPAGATE_INHERIT_ACE) != 0;
    if (!(flags & INHERIT_ONLY_ACE)) grants.push_back({header->AceType, Scope::Self, false, trustee, mask});
    if (flags & CONTAINER_INHERIT_ACE)
      grants.push_back({header->AceType, Scope::ChildFolders, childrenOnly, trustee, mask});
    if (flags & OBJECT_INHERIT_ACE)
      grants.push_back({header->AceType, Scope::ChildFiles, childrenOnly, trustee, mask});
  }
  std::sort(grants.begin(), grants.end(), [](const Grant& x, const Grant& y) { return x.Key() < y.Key(); });
  std::vector<Grant> summed;
  for (const Grant& grant : grants) {
    if (!summed.empty() && summed.back().Key() == grant.Key())
      summed.back().mask |= grant.mask;
    else
      summed.push_back(grant);
  }
  std::erase_if(summed, [](const Grant& g) { return g.scope != Scope::Other && g.mask == 0; });
  return summed;
}

}  // namespace

bool SameFileDacl(const ACL* a, const ACL* b) {
  if (!a || !b) return !a && !b;
  const std::vector<Grant> x = Grants(a);
  const std::vector<Grant> y = Grants(b);
  return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                    [](const Grant& p, const Grant& q) { return p.Key() == q.Key() && p.mask == q.mask; });
}

}  // namespace cadrelle

// Packing and unpacking a rule-sized packed value list against plain concatenation and
// copying of the same texts, and keyed-collection lookups by key against a hash map of the
// same keys, at 10, 100 and 1,000 entries.
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/harness.h"
#include "support/collections/pointer_collection.h"
#include "support/text/packed_values.h"

namespace {

volatile std::size_t g_sink = 0;
bool g_checksPassed = true;

// About what a rule's parameter text carries: 30 name/value pairs, short names, values of
// 8 to 120 bytes.
std::vector<std::string> RuleTexts() {
  std::vector<std::string> texts;
  for (int i = 0; i < 30; ++i) {
    std::string name = "param_name_";
    name += std::to_string(i);
    texts.push_back(name);
    texts.push_back(std::string(8 + (i * 37) % 113, static_cast<char>('a' + i % 26)));
  }
  return texts;
}

void BenchPacking() {
  using cadrelle::bench::Report;
  using cadrelle::bench::TimePair;
  const std::vector<std::string> texts = RuleTexts();
  std::vector<cadrelle::PackedValue> values(texts.begin(), texts.end());
  std::size_t bytes = 0;
  for (const auto& t : texts) bytes += t.size();

  const auto pack = TimePair(
      [&](long n) {
        for (long i = 0; i < n; ++i) g_sink = g_sink + cadrelle::PackValues(values).size();
      },
      [&](long n) {
        for (long i = 0; i < n; ++i) {
          std::string s;
          s.reserve(bytes);
          for (const auto& t : texts) s += t;
          g_sink = g_sink + s.size();
        }
      });
  Report("pack 60-field list vs concatenation", 1 / pack.subject, 1 / pack.baseline, "lists",
         cadrelle::bench::AtLeast(0.5));

  const std::string packed = cadrelle::PackValues(values);
  {  // what is measured must also be right: the list unpacks to the texts it was made of
    cadrelle::TTwoArrayOfAnsiString pairs;
    bool same = cadrelle::UnpackAnsiPairs(packed, pairs) == 30 && pairs.size() == 30;
    for (std::size_t k = 0; same && k < pairs.size(); ++k)
      same = pairs[k].name == texts[2 * k] && pairs[k].value == texts[2 * k + 1];
    if (!same) {
      std::printf("packed_collections: the packed list does not unpack to its texts\n");
      g_checksPassed = false;
    }
  }
  const auto unpack = TimePair(
      [&](long n) {
        for (long i = 0; i < n; ++i) {
          cadrelle::TTwoArrayOfAnsiString pairs;
          g_sink = g_sink + static_cast<std::size_t>(cadrelle::UnpackAnsiPairs(packed, pairs));
        }
      },
      [&](long n) {
        for (long i = 0; i < n; ++i) {
          cadrelle::TTwoArrayOfAnsiString pairs;
          for (std::size_t k = 0; k + 1 < texts.size(); k += 2) pairs.push_back({texts[k], texts[k + 1]});
          g_sink = g_sink + pairs.size();
        }
      });
  Report("unpack 30 pairs vs copying the texts", 1 / unpack.subject, 1 / unpack.baseline, "lists",
         cadrelle::bench::AtLeast(0.5));
}

void BenchLookups(int entries) {
  using cadrelle::bench::Report;
  using cadrelle::bench::TimePair;
  std::vector<std::string> keys;
  for (int i = 0; i < entries; ++i) {
    std::string key = "TriggerItem_";
    key += std::to_string(i * 7);
    keys.push_back(key);
  }
  cadrelle::TPointerCollection<int> collection;
  std::unordered_map<std::string, int*> map;
  static int item;
  for (const auto& k : keys) {
    collection.Add(&item, false, k);
    map.emplace(k, &item);
  }
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (collection.IndexByKey(keys[k]) != static_cast<int>(k)) {
      std::printf("packed_collections: key %s not found at its index\n", keys[k].c_str());
      g_checksPassed = false;
      break;
    }
  }
  // Look every key up in turn (each costs a CRC of the key and a scan).
  const auto lookup = TimePair(
      [&](long n) {
        for (long i = 0; i < n; ++i)
          g_sink = g_sink + static_cast<std::size_t>(collection.IndexByKey(keys[static_cast<std::size_t>(i) % keys.size()]));
      },
      [&](long n) {
        for (long i = 0; i < n; ++i) g_sink = g_sink + map.count(keys[static_cast<std::size_t>(i) % keys.size()]);
      });
  // A linear list: against a hash map it loses with size, so large lists have no goal.
  const cadrelle::bench::Goal goal = entries <= 10    ? cadrelle::bench::AtLeast(0.5)
                                     : entries <= 100 ? cadrelle::bench::AtLeast(0.2)
                                                      : cadrelle::bench::NoGoal("a linear list against a hash map");
  Report("lookup by key, " + std::to_string(entries) + " entries vs hash map", 1 / lookup.subject,
         1 / lookup.baseline, "finds", goal);
}

}  // namespace

int main() {
  BenchPacking();
  for (int entries : {10, 100, 1000}) BenchLookups(entries);
  return cadrelle::bench::ExitCode(g_checksPassed ? 0 : 2);
}

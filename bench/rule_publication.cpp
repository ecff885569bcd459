// The center's work for each configuration load and publication: the rules' parameter texts
// (ApplyRules) and the packed rule tree, for 10, 100 and 1,000 rules made from the built-in
// templates. Floors, measured in the same alternating rounds: copying as many bytes as the
// mapping holds (what handing the rules over costs at the very least), and the load of the same
// document, against which the time is held (work of the same kind, slowed alike by a loaded
// machine). Also printed: the mapping's size, and the process's memory over 100 republications
// of the 1,000 rules through the center's publisher (each a reload: the old tree let go, a fresh
// one applied, packed into a new mapping, the old mapping closed).
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/harness.h"
#include "bench/rule_model.h"
#include "center/publication/rules_publisher.h"
#include "model/rules/rule_root.h"
#include "model/rules/window_rules.h"
#include "support/publication/packaged_objects.h"
#include "support/tests/helpers/rule_xml.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

// The quick run's guard of the time against the load: three times the worst quick level seen
// (0.088), which a run several times slower still crosses (docs/performance.md).
constexpr double kAgainstLoadGuard = 0.2;
// A load of 100 rules is one iteration of 0.1 to 1 s on a loaded machine, which one descheduling
// decides: the figures are the best of five rounds in the quick run too.
constexpr int kRounds = 5;

// Rules over the template, each with a class and a caption criterion, a tenth of them with
// the minimize-on-create agent switched on.
std::string Document(int rules) {
  using namespace testing::rulexml;
  std::string xml;
  for (int i = 0; i < rules; ++i) {
    const std::string n = std::to_string(i);
    xml += Rule("Rule " + n, Class("Class" + n) + Caption("Report " + n, 0),
                i % 10 == 0 ? "<triggers><content><trigger name=\"CreateMessage\"><agents><content>"
                              "<agent name=\"RunMode\" Enabled=\"-1\"/></content></agents></trigger></content></triggers>"
                            : "");
  }
  return R"(<App><Options template="OptionsPredefinedStructure"/>)" + Bl(xml) + "</App>";
}

struct Loaded {
  RefPtr<IBOMObject> app;
  RefPtr<PackagedObjectList> records = MakeRef<PackagedObjectList>();
  TDorvelWindows* root = nullptr;
};

// The center's load: the rules that keep their templates' actions and triggers attach without
// them. Made whole, every rule makes its copies as it attaches, as the center's load did before
// (the floor's work: docs/performance.md).
Loaded Load(const std::string& document, bool madeWhole = false) {
  Loaded loaded;
  loaded.app = bench::LoadDocument(document);
  loaded.root = loaded.app->FindByPath("BL").Query<TDorvelWindows>().get();
  if (madeWhole) loaded.root->ShareRuleTexts(false);
  loaded.app.Query<IBOMObjectSlave>()->Attach(nullptr);
  loaded.records->AddPackagedObject(loaded.root, -1);
  return loaded;
}

// The process's private bytes, what its heaps have committed (the heaps' regions, walked) and
// how many blocks they hold in use. Bytes show a leak of size; the count of blocks shows any
// block kept for good at each republication, however small, whatever the machine's load.
struct Memory {
  std::size_t privateBytes = 0;
  std::size_t heapBytes = 0;
  std::size_t blocksInUse = 0;
};

Memory MeasureMemory() {
  Memory memory;
  PROCESS_MEMORY_COUNTERS c{};
  c.cb = sizeof c;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &c, sizeof c);
  memory.privateBytes = c.PagefileUsage ? c.PagefileUsage : c.WorkingSetSize;
  std::vector<HANDLE> heaps(::GetProcessHeaps(0, nullptr) + 8);
  heaps.resize(std::min<std::size_t>(heaps.size(), ::GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data())));
  for (HANDLE heap : heaps) {
    if (!::HeapLock(heap)) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (::HeapWalk(heap, &entry)) {
      if (entry.wFlags & PROCESS_HEAP_REGION) memory.heapBytes += entry.Region.dwCommittedSize;
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) ++memory.blocksInUse;
    }
    ::HeapUnlock(heap);
  }
  return memory;
}

std::wstring OwnFolder() {
  wchar_t path[MAX_PATH + 1];
  const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
  std::wstring folder(path, n <= MAX_PATH ? n : 0);
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// The memory after the first republication and after the last; nothing when a publication
// failed. Each republication is a reload as the center makes it (TCCApp::ReloadConfiguration):
// the rule root in force is detached and let go, the document's rules are loaded, attached and
// applied, and the publisher makes the new mapping and closes the one before.
std::optional<std::pair<Memory, Memory>> MemoryOverRepublications(const std::string& document, int republications) {
  center::RulesPublisher publisher({OwnFolder(), 96, nullptr, {}});
  Loaded current;  // the configuration in force, as the center holds it
  auto publish = [&] {
    if (current.app) current.app.Query<IBOMObjectSlave>()->Detach();
    current = Loaded{};
    current = Load(document);
    current.root->ApplyRules();
    std::string error;
    const bool published = publisher.Publish(*current.records, true, false, {}, &error);
    if (!published) std::printf("rule_publication: a publication failed: %s\n", error.c_str());
    return published;
  };
  if (!publisher.HasServiceView() || !publish() || !publish()) return std::nullopt;
  const Memory first = MeasureMemory();
  for (int i = 1; i < republications; ++i)
    if (!publish()) return std::nullopt;
  const Memory last = MeasureMemory();
  current.app.Query<IBOMObjectSlave>()->Detach();
  return std::make_pair(first, last);
}

// Where a run's time goes, the best of a few runs each: applying (ApplyRules: the texts, the
// actions and triggers that attach made detached and freed), sizing, and the center's mapping
// (RulesPublisher::Publish): the section of that size made and mapped, then packed, its fresh
// pages taken as packing first writes them.
// Then, in a second tree, what the rules that attached without their templates' actions and
// triggers spare: every rule's made (and attached) and its text built from its own actions,
// triggers and agents (the way before rules shared their templates' pairs), then the freeing of
// them all (ApplyRules once every text is built), which applying paid before those rules left
// them unmade.
void ReportPhases(const std::string& document, int& status) {
  double best[6] = {1e300, 1e300, 1e300, 1e300, 1e300, 1e300};
  for (long run = 0; run < bench::Scaled(8, 1); ++run) {
    double t[8];
    {
      Loaded loaded = Load(document);
      t[0] = bench::Seconds();
      loaded.root->ApplyRules();
      t[1] = bench::Seconds();
      const std::size_t size = PackedMappingSize(*loaded.records);
      t[2] = bench::Seconds();
      win::Handle section(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                               static_cast<DWORD>(size), nullptr));
      win::MappedView view(section ? ::MapViewOfFile(section.get(), FILE_MAP_WRITE, 0, 0, size) : nullptr);
      t[3] = bench::Seconds();
      if (!view || !PackMapping(*loaded.records, {static_cast<std::uint8_t*>(view.get()), size}, nullptr)) status = 2;
      t[4] = bench::Seconds();
      loaded.app.Query<IBOMObjectSlave>()->Detach();
    }
    {
      Loaded loaded = Load(document);
      t[5] = bench::Seconds();
      RefPtr<IBOMCollection> rules = loaded.root->FindByPath("window_rules")->GetContent();
      for (int i = 0; i < rules->Count(); ++i)
        if (auto rule = rules->GetItemI(i).Query<TWindowRule>(); rule && rule->IsEnabled()) rule->BuildParamText();
      t[6] = bench::Seconds();
      loaded.root->ApplyRules();
      t[7] = bench::Seconds();
      loaded.app.Query<IBOMObjectSlave>()->Detach();
    }
    const double phases[6] = {t[1] - t[0], t[7] - t[6], t[6] - t[5], t[2] - t[1], t[3] - t[2], t[4] - t[3]};
    for (int k = 0; k < 6; ++k) best[k] = std::min(best[k], phases[k]);
  }
  std::printf("  of a run: applying %.1f ms, sizing %.1f ms; the center's mapping made %.1f ms, packed %.1f ms\n"
              "  (its fresh pages first written); with every rule's actions and triggers made, the texts each\n"
              "  built from its own rule would take %.1f ms and freeing them %.1f ms\n",
              best[0] * 1e3, best[3] * 1e3, best[4] * 1e3, best[5] * 1e3, best[2] * 1e3, best[1] * 1e3);
}

}  // namespace
}  // namespace cadrelle

int main() {
  using namespace cadrelle;
  RefPtr<IBOMObject> library = bench::LoadRuleTemplates("rule_publication");
  if (!library) return 1;
  int status = 0;
  const int largest = static_cast<int>(bench::Scaled(1000, 100));
  for (int count : {10, 100, 1000}) {
    if (count > largest) break;
    const std::string document = Document(count);
    // ApplyRules changes the tree for good, so every run gets a fresh one, loaded (and let go)
    // untimed; the subject alternates with its baseline round by round all the same.
    std::string mapping;
    const bench::Body applyAndPack = [&](long n) {
      for (long k = 0; k < n; ++k) {
        Loaded loaded;
        bench::Untimed([&] { loaded = Load(document); });
        loaded.root->ApplyRules();
        // The string's block is reused from run to run: unlike the center's mapping, made fresh
        // at each publication, its pages are there before packing writes them (the phase print
        // below times the center's; docs/performance.md).
        mapping.assign(PackedMappingSize(*loaded.records), '\0');
        if (!PackMapping(*loaded.records, {reinterpret_cast<std::uint8_t*>(mapping.data()), mapping.size()}, nullptr))
          status = 2;
        bench::Untimed([&] {
          loaded.app.Query<IBOMObjectSlave>()->Detach();
          loaded = Loaded{};
        });
      }
    };
    applyAndPack(1);  // the mapping the baseline copies
    std::string copy(mapping.size(), '\0');
    // The load of the same document (its drop untimed): work of the same kind (the object
    // model's nodes made on the heap), which a loaded machine slows alike. The floor is the load
    // with every rule made whole, a fixed amount of work: the center's own load lost two thirds
    // of its work when its rules came to leave their templates' actions and triggers unmade,
    // which would have made the same run read three times the figure. That load is timed too.
    const auto loadBody = [&](bool madeWhole) -> bench::Body {
      return [&, madeWhole](long n) {
        for (long k = 0; k < n; ++k) {
          Loaded loaded = Load(document, madeWhole);
          if (!loaded.root) status = 3;
          bench::Untimed([&] {
            loaded.app.Query<IBOMObjectSlave>()->Detach();
            loaded = Loaded{};
          });
        }
      };
    };
    const bench::Body load = loadBody(true);
    const bench::Body centerLoad = loadBody(false);
    const bench::Body copyMapping = [&](long n) {
      for (long k = 0; k < n; ++k) {
        copy.assign(mapping);
        if (copy.size() != mapping.size()) status = 3;
      }
    };
    const std::vector<double> t = bench::TimeAlternating({applyAndPack, copyMapping, load, centerLoad}, kRounds);
    const std::string name = "apply and pack " + std::to_string(count) + " rules";
    bench::Report(name, 1.0 / t[0], 1.0 / t[1], "runs", "baseline: copying the mapping's bytes");
    std::printf("  mapping of %d rules: %zu bytes (%.0f bytes a rule); copying is %.0f times as fast\n", count,
                mapping.size(), static_cast<double>(mapping.size()) / count, t[0] / t[1]);
    std::printf("  %.1f ms a run; the load of the same document, every rule made whole, %.1f ms (%.3f times);\n"
                "  as the center loads it %.1f ms (%.3f times)\n",
                t[0] * 1e3, t[2] * 1e3, t[0] / t[2], t[3] * 1e3, t[3] > 0 ? t[0] / t[3] : 0);
    // The time against the load of the same document, every rule made whole, at every size from
    // 100 (the 10 rules' run is mostly the tree's fixed part: no goal): at most 0.015 of it, which
    // was 20 ms for 1,000 rules where 59 ms read 0.041 (a full run at a load average of 40: the
    // load took 1.43 s). With the rules that leave their templates' items unmade, 18.5 ms read
    // 0.018 (docs/performance.md).
    // Held as a ratio to the load in the same run: an absolute time a rule moved with the
    // machine's load (83 to 159 us a rule in quick runs at a load average of 29, against a goal of
    // 20) while the load slowed alike. The quick run's guard: docs/performance.md.
    if (count >= 100)
      bench::Check(name + ", against the load", bench::detail::Number(t[0] * 1e6 / count) + " us a rule",
                   t[2] > 0 ? t[0] / t[2] : 0, bench::AtMost(0.015, kAgainstLoadGuard));
    // The mapping's bytes a rule at the run's largest size: no more than the 2,437,249 bytes of
    // 1,000 rules before (a bound of 2,437 read the same mapping as missed; the quick run's 100
    // rules hold it to its guard only).
    if (count == largest)
      bench::Check(name + ", mapping a rule", std::to_string(mapping.size()) + " bytes",
                   static_cast<double>(mapping.size()) / count, bench::AtMost(2437.249, 0, "bytes"));
    if (count == largest) ReportPhases(document, status);
  }
  const int republications = static_cast<int>(bench::Scaled(100, 12));
  const auto memory = MemoryOverRepublications(Document(largest), republications);
  if (!memory) {
    status = 4;
  } else {
    const auto& [first, last] = *memory;
    const auto mib = [](std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); };
    const auto ratio = [](std::size_t a, std::size_t b) { return b ? static_cast<double>(a) / static_cast<double>(b) : 0.0; };
    const std::string label = "memory after " + std::to_string(republications) + " republications";
    std::printf("%-48s %10.1f MiB  after the first %10.1f MiB  ratio %6.3f\n", label.c_str(),
                mib(last.privateBytes), mib(first.privateBytes), ratio(last.privateBytes, first.privateBytes));
    std::printf("%-48s %10.1f MiB  after the first %10.1f MiB  ratio %6.3f\n", "  of it committed by the heaps",
                mib(last.heapBytes), mib(first.heapBytes), ratio(last.heapBytes, first.heapBytes));
    std::printf("%-48s %10zu  after the first %10zu\n", "  heap blocks in use", last.blocksInUse, first.blocksInUse);
    // The level after the last republication within 5% of the level after the first; the quick
    // run's few republications are held to the same: a leak that shows in bytes there is gross.
    char figure[48];
    std::snprintf(figure, sizeof figure, "%.1f MiB", mib(last.privateBytes));
    bench::Check(label, figure, ratio(last.privateBytes, first.privateBytes), bench::AtMost(1.05, 1.05));
    std::snprintf(figure, sizeof figure, "%.1f MiB", mib(last.heapBytes));
    bench::Check(label + ", heaps", figure, ratio(last.heapBytes, first.heapBytes), bench::AtMost(1.05, 1.05));
    // Blocks kept a republication: a leak of one block each time shows as 1 whatever its size.
    const double kept = (static_cast<double>(last.blocksInUse) - static_cast<double>(first.blocksInUse)) /
                        static_cast<double>(republications - 1);
    bench::Check(label + ", heap blocks kept a republication", std::to_string(last.blocksInUse) + " blocks", kept,
                 bench::AtMost(0.5, 0.5, "blocks"));
  }
  ReleaseTemplateSet();
  return bench::ExitCode(status);
}

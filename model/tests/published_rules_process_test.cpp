// The rules as the center publishes them and other processes match them: this test writes the
// service mapping and a rules mapping per document (packed by the center's code), and rule
// probes (ruleprobe.exe copied under other names, as hooked programs) open them by rules id
// and match the windows of yet another process.
#include <windows.h>

#include <gtest/gtest.h>

#include "model/rules/model_build.h"

#if defined(CADRELLE_MODEL_CENTER)

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hookengine/rules/rule_matching.h"
#include "model/rules/rule_packing.h"
#include "model/tests/rule_tree_support.h"
#include "support/os/product_names.h"
#include "support/publication/service_mapping.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/line_io.h"
#include "support/text/crc32.h"
#include "support/text/hex_text.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

using testing::ChildProcess;
using testing::ProgramFolder;

// The center's side: the service mapping, and one rules mapping per publication under a new id.
class TestPublisher {
 public:
  explicit TestPublisher(std::wstring programFolder) {
    service_.reset(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        static_cast<DWORD>(service_mapping::kSize), kServiceMappingName));
    if (service_) serviceView_.reset(::MapViewOfFile(service_.get(), FILE_MAP_WRITE, 0, 0, service_mapping::kSize));
    values_.programFolder = std::move(programFolder);
    values_.centerDpi = 96;
    if (serviceView_) WriteServiceMapping(ServiceBytes(), values_);
  }
  bool Ready() const { return static_cast<bool>(serviceView_); }

  // Packs the center's registered objects into a new rules mapping and makes it current.
  std::uint32_t Publish(testing::CenterRulesApp& center) {
    center.Root().ApplyRules();
    const std::size_t size = PackedMappingSize(*center.published);
    const std::uint32_t id = ++lastId_;
    win::Handle rules(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(size),
                                           RulesMappingName(id).c_str()));
    if (!rules) return 0;
    win::MappedView view(::MapViewOfFile(rules.get(), FILE_MAP_WRITE, 0, 0, size));
    if (!view || !PackRulesMapping(*center.published, {static_cast<std::uint8_t*>(view.get()), size})) return 0;
    rules_ = std::move(rules);
    WriteServiceMappingField(ServiceBytes(), service_mapping::kRulesIdField, static_cast<std::int32_t>(id));
    return id;
  }
  void Withdraw() {
    WriteServiceMappingField(ServiceBytes(), service_mapping::kRulesIdField, 0);
    rules_.reset();
  }
  void SetProgramFolder(std::wstring folder) {
    values_.programFolder = std::move(folder);
    values_.rulesId = 0;
    WriteServiceMapping(ServiceBytes(), values_);
  }

 private:
  std::span<std::uint8_t> ServiceBytes() { return {static_cast<std::uint8_t*>(serviceView_.get()), service_mapping::kSize}; }

  win::Handle service_;
  win::MappedView serviceView_;
  win::Handle rules_;
  ServiceMappingValues values_;
  std::uint32_t lastId_ = 0x0C000000u | ((::GetCurrentProcessId() & 0xFFF) << 12);
};

// ruleprobe.exe under another executable name, in a folder of its own.
class RenamedProbes {
 public:
  RenamedProbes() {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"cadrelle-rules-" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    ::CreateDirectoryW(folder_.c_str(), nullptr);
  }
  ~RenamedProbes() {
    for (auto& [name, probe] : probes_) probe->Close();
    for (auto& [name, probe] : probes_) ::DeleteFileW((folder_ + name).c_str());
    ::RemoveDirectoryW(folder_.c_str());
  }
  ChildProcess* Start(const std::wstring& name) {
    if (!::CopyFileW((ProgramFolder() + L"ruleprobe.exe").c_str(), (folder_ + name).c_str(), FALSE)) return nullptr;
    auto probe = std::make_unique<ChildProcess>();
    if (!probe->Start(folder_ + name) || !probe->WaitFor("ready")) return nullptr;
    return (probes_[name] = std::move(probe)).get();
  }

 private:
  std::wstring folder_;
  std::map<std::wstring, std::unique_ptr<ChildProcess>> probes_;
};

// What a probe answered for a window.
struct Matched {
  std::uint32_t rulesId = 0;
  int type = -1;
  std::uint32_t crc = 0;
  bool enabled = false;
  std::string name;  // "-": none
  std::string text;
};

std::optional<Matched> Match(ChildProcess& probe, const std::string& window) {
  const std::optional<std::string> line = probe.Ask("match " + window, "match ");
  if (!line) return std::nullopt;
  const std::vector<std::string> words = testing::Split(*line);
  if (words.size() != 7) return std::nullopt;
  Matched m;
  m.rulesId = static_cast<std::uint32_t>(std::stoul(words[1], nullptr, 16));
  m.type = std::stoi(words[2]);
  m.crc = static_cast<std::uint32_t>(std::stoul(words[3], nullptr, 16));
  m.enabled = words[4] == "1";
  m.name = words[5] == "-" ? "-" : HexToAnsiBytes(words[5]);
  m.text = words[6] == "-" ? "" : HexToAnsiBytes(words[6]);
  return m;
}

using namespace testing::rulexml;

constexpr int kNone = static_cast<int>(hook::TRuleType::rtNone);
constexpr int kDefault = static_cast<int>(hook::TRuleType::rtDefault);
constexpr int kSpecific = static_cast<int>(hook::TRuleType::rtSpecific);
constexpr int kExclusion = static_cast<int>(hook::TRuleType::rtExclusion);
constexpr int kBrisola = static_cast<int>(hook::TRuleType::rtBrisola);

// A Brisola record after the rule list (kind 8: flag and folder list).
class BrisolaRecord final : public RefCounted<IPackagedObject> {
 public:
  std::size_t GetPackedSize() override { return 20 + 4 + 2 * kFolders.size(); }
  void Pack(PackCursor& cursor) override {
    const std::size_t record = BeginPackedRecord(cursor, PackedKind::FolderList, 20);
    cursor.WriteInt32(record + packed::kFolderFlagField, -1);
    const std::optional<std::size_t> text = cursor.Claim(4 + 2 * kFolders.size());
    if (!text) return;
    cursor.WriteInt32(*text, static_cast<std::int32_t>(kFolders.size()));
    cursor.WriteBytes(*text + 4, std::string_view(reinterpret_cast<const char*>(kFolders.data()), 2 * kFolders.size()));
    cursor.WriteInt32(record + packed::kFolderTextField, static_cast<std::int32_t>(*text - record));
    SetPackedOwnSize(cursor, record);
    SetPackedTotalSize(cursor, record);
  }
  static constexpr std::wstring_view kFolders = L"C:\\Users";
};

// What the center's model says a window gets: the rule's text with the global trigger text
// and (for a rule, not the default rule) its extra list appended, and their CRC.
struct Expected {
  int type;
  std::string name;  // "-": none
  std::string text;
  std::uint32_t crc = 0;
  bool enabled = true;
};

Expected RuleOf(testing::CenterRulesApp& center, const std::string& name) {
  const std::string ruleText = center.RuleText("window_rules/" + name);
  const std::string global = center.Root().GetGlobalTriggerText();
  auto rule = center.At("BL/window_rules/" + name).Query<TWindowRule>();
  return {kSpecific, name, ruleText + global + "\\special_icons=" + (rule ? rule->ExtraParams() : "<no rule>"),
          Crc32Update(Crc32OfText(ruleText), global)};
}
Expected DefaultOf(testing::CenterRulesApp& center) {
  const std::string ruleText = center.RuleText("DefaultWindowRule");
  const std::string global = center.Root().GetGlobalTriggerText();
  return {kDefault, "DefaultWindowRule", ruleText + global, Crc32Update(Crc32OfText(ruleText), global)};
}
Expected Excluded(const std::string& name) { return {kExclusion, name, "", 0}; }
Expected NoRule() { return {kNone, "-", "", 0, false}; }
Expected BrisolaRule() {
  const std::string text = hook::BrisolaRuleText(BrisolaRecord::kFolders);
  return {kBrisola, "Brisola", text, Crc32OfText(text)};
}

void ExpectMatch(ChildProcess& probe, const std::string& window, const Expected& expected, std::uint32_t rulesId,
                 const std::string& what) {
  const std::optional<Matched> m = Match(probe, window);
  ASSERT_TRUE(m.has_value()) << what << "\n" << probe.Transcript();
  EXPECT_EQ(m->rulesId, rulesId) << what;
  EXPECT_EQ(m->type, expected.type) << what;
  EXPECT_EQ(m->name, expected.name) << what;
  EXPECT_EQ(m->text, expected.text) << what;
  EXPECT_EQ(m->crc, expected.crc) << what;
  EXPECT_EQ(m->enabled, expected.enabled) << what;
}

TEST(PublishedRulesAcrossProcesses, HookedProgramsMatchAnotherProcesssWindows) {
  ChildProcess center;  // the stand-in center: its program folder is the one published
  ASSERT_TRUE(center.Start(ProgramFolder() + L"messenger_test_host.exe"));
  ASSERT_TRUE(center.WaitFor("ready ").has_value()) << center.Transcript();

  RenamedProbes probes;
  ChildProcess* owner = probes.Start(L"NOTEPAD.EXE");
  ChildProcess* probe = probes.Start(L"probe.exe");
  ChildProcess* explorer = probes.Start(L"explorer.exe");
  ASSERT_TRUE(owner && probe && explorer);

  std::map<std::string, std::string> windows;  // name -> handle in the owner process
  const struct {
    const char* name;
    const char* windowClass;
    const char* caption;
  } made[] = {
      {"Notepad", "Notepad", "Notepad"},
      {"notepad", "Notepad", "notepad"},
      {"Afx same parts", "Afx:400000:8:10003:6:0", "Drawing1"},
      {"Afx other parts", "Afx:400000:b:10011:0:0", "Drawing2"},
      {"unnamed", "CadrelleEdit", ""},
      {"folder", "CabinetWClass", "Documents"},
      {"report", "ReportView", "Report 2024 - Final"},
  };
  for (const auto& w : made) {
    const std::optional<std::string> line = owner->Ask(
        "window " + AnsiBytesToHex(w.windowClass) + " " + (*w.caption ? AnsiBytesToHex(w.caption) : "-"), "window ");
    ASSERT_TRUE(line.has_value()) << owner->Transcript();
    windows[w.name] = line->substr(7);
  }

  // Nothing published yet: no service mapping, no rules.
  ExpectMatch(*probe, windows["Notepad"], NoRule(), 0, "before any publication");

  TestPublisher publisher(ProgramFolder());
  ASSERT_TRUE(publisher.Ready());

  // Captions, exact or contained, with letter case; a regular expression; the default rule
  // and the built-in exclusion of unnamed windows before it; a Brisola record after the list.
  {
    testing::CenterRulesApp rules("<BL><window_rules><content>" + Rule("Exact Notepad", Caption("Notepad", -1)) +
                                  Rule("Contains pad", Caption("pad", 0)) +
                                  Rule("Final report", Caption("^Report \\d+ - (Draft|Final)$", -2)) +
                                  "</content></window_rules></BL>");
    rules.published->AddPackagedObject(MakeRef<BrisolaRecord>().get(), -1);
    ASSERT_NE(rules.Root().GetGlobalTriggerText(), "");
    const std::uint32_t id = publisher.Publish(rules);
    ASSERT_NE(id, 0u);
    const struct {
      const char* window;
      Expected expected;
    } cases[] = {
        {"Notepad", RuleOf(rules, "Exact Notepad")},
        {"notepad", RuleOf(rules, "Contains pad")},
        {"Afx same parts", DefaultOf(rules)},
        {"unnamed", Excluded("All unnamed windows (empty caption)")},
        {"report", RuleOf(rules, "Final report")},
        {"folder", DefaultOf(rules)},  // the list gave a text: the Brisola record is not reached
    };
    for (const auto& c : cases) ExpectMatch(*probe, windows[c.window], c.expected, id, c.window);
    ExpectMatch(*explorer, windows["folder"], DefaultOf(rules), id, "folder in explorer.exe");
    EXPECT_EQ(probe->Ask("state", "state "), "state trusted=1 regex=1");
    // What the center packs, as the model built it.
    const std::string exact = RuleOf(rules, "Exact Notepad").text;
    EXPECT_EQ(exact.rfind("\\window_rule_name={" + AnsiBytesToHex("Exact Notepad") + "}", 0), 0u) << exact;
    EXPECT_NE(exact.find("RULESETTINGSWMTRIGGER"), std::string::npos) << exact;
    EXPECT_EQ(DefaultOf(rules).text.rfind("\\Enabled=31\\", 0), 0u);
  }

  // File names by pattern, generated class names; no default rule: the Brisola record gives
  // explorer's folder windows their rule, in explorer.exe only.
  {
    testing::CenterRulesApp rules(
        "<BL><window_rules><content>" + Rule("Notepad files", File("*\\notepad.exe") + Class("Notepad")) +
        Rule("Afx drawing", Class("Afx:400000:8:10011:0:0")) + Rule("Bare name", File("notepad") + Class("CadrelleEdit")) +
        "</content></window_rules>" + R"(<window_rule name="DefaultWindowRule" type="DEFAULTWINDOWRULE" Enabled="0"/>)" +
        "</BL>");
    rules.published->AddPackagedObject(MakeRef<BrisolaRecord>().get(), -1);
    const std::uint32_t id = publisher.Publish(rules);
    ASSERT_NE(id, 0u);
    const struct {
      const char* window;
      Expected expected;
    } cases[] = {
        {"Notepad", RuleOf(rules, "Notepad files")},
        {"notepad", RuleOf(rules, "Notepad files")},
        {"Afx same parts", RuleOf(rules, "Afx drawing")},
        {"Afx other parts", NoRule()},
        // The center stores file criteria upper-cased, so a bare name is found in the path.
        {"unnamed", RuleOf(rules, "Bare name")},
        {"folder", NoRule()},
        {"report", NoRule()},
    };
    for (const auto& c : cases) ExpectMatch(*probe, windows[c.window], c.expected, id, c.window);
    ExpectMatch(*explorer, windows["folder"], BrisolaRule(), id, "folder in explorer.exe");
    ExpectMatch(*explorer, windows["Notepad"], RuleOf(rules, "Notepad files"), id, "Notepad in explorer.exe");

    // Withdrawn: rules id 0, no rules.
    publisher.Withdraw();
    ExpectMatch(*probe, windows["Notepad"], NoRule(), 0, "withdrawn");
  }

  // A program folder that is not the center's: caption patterns stay off in a process that
  // learns it first, so neither the pattern rule nor the pattern exclusion applies.
  {
    wchar_t system[MAX_PATH];
    ::GetSystemDirectoryW(system, MAX_PATH);
    publisher.SetProgramFolder(std::wstring(system) + L"\\");
    ChildProcess* untrusted = probes.Start(L"untrusted.exe");
    ASSERT_TRUE(untrusted);
    testing::CenterRulesApp rules("<BL><window_rules><content>" +
                                  Rule("Final report", Caption("^Report \\d+ - (Draft|Final)$", -2)) +
                                  "</content></window_rules></BL>");
    const std::uint32_t id = publisher.Publish(rules);
    ExpectMatch(*untrusted, windows["report"], DefaultOf(rules), id, "report, untrusted folder");
    ExpectMatch(*untrusted, windows["unnamed"], DefaultOf(rules), id, "unnamed, untrusted folder");
    EXPECT_EQ(untrusted->Ask("state", "state "), "state trusted=0 regex=0");
    ExpectMatch(*probe, windows["report"], RuleOf(rules, "Final report"), id, "report, library loaded before");
  }
}

}  // namespace
}  // namespace cadrelle

#endif

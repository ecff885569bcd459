// One rule for a window, whoever decides it: the rule model of both programs (FindBestRule and
// the default rule's exclusions) and, in the center build, the hook libraries' matcher over
// the tree the center packs. Also what the matcher does with records the center never writes,
// and that no damage to a packed tree crashes or hangs it.
#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "model/rules/model_build.h"
#include "model/rules/window_rules.h"
#include "model/tests/rule_tree_support.h"

#if defined(CADRELLE_MODEL_CENTER)
#include "hookengine/rules/published_tree.h"
#include "hookengine/rules/rule_matching.h"
#include "support/publication/packed_rule_tree.h"
#include "support/regex/pattern_cache.h"
#include "support/text/crc32.h"
#include "support/windows/window_matching.h"
#endif

namespace cadrelle {
namespace {

using namespace testing::rulexml;

constexpr std::string_view kDisabledDefaultRule =
    R"(<window_rule name="DefaultWindowRule" type="DEFAULTWINDOWRULE" Enabled="0"/>)";

// Rules in a BL document; the default rule (with the built-in exclusions) unless told otherwise.
std::string Bl(const std::string& rules, std::string_view defaultRule = {}) {
  return "<BL><window_rules><content>" + rules + "</content></window_rules>" + std::string(defaultRule) + "</BL>";
}

TWindowInfo Window(std::string file, std::string windowClass, std::string caption) {
  return TWindowInfo{nullptr, std::move(file), std::move(windowClass), std::move(caption)};
}

// What the rule model decides for a window: the best rule, else the first exclusion of the
// enabled default rule that matches, else the default rule.
std::string ModelOutcome(IBOMObject& bl, const TWindowInfo& window) {
  if (RefPtr<IWindowRule> best = FindBestRule(*bl.FindByPath("window_rules"), window)) return "rule " + best->GetName();
  RefPtr<IEnabledItem> defaultRule = bl.FindByPath("DefaultWindowRule").Query<IEnabledItem>();
  if (!defaultRule || !defaultRule->IsEnabled()) return "none";
  TWindowInfo search = window;
  search.FileName = UpperCaseAnsi(window.FileName);
  RefPtr<IBOMCollection> conditions = bl.FindByPath("DefaultWindowRule/conditions")->GetContent();
  for (int i = 0; conditions && i < conditions->Count(); ++i) {
    RefPtr<ICondition> condition = conditions->QueryItem<ICondition>(i);
    if (condition && condition->IsEnabled() && condition->Matches(search)) return "excluded " + condition->GetName();
  }
  return "default";
}

// The rules of a document as the build under test loads them.
class LoadedRules {
 public:
  explicit LoadedRules(const std::string& bl) {
#if defined(CADRELLE_MODEL_CENTER)
    center_ = std::make_unique<testing::CenterRulesApp>(bl);
    app_ = center_->app;
#else
    app_ = testing::LoadDocument("<App>" + bl + "</App>");
#endif
  }
  IBOMObject& Bl() { return *app_->FindByPath("BL"); }
#if defined(CADRELLE_MODEL_CENTER)
  testing::CenterRulesApp& Center() { return *center_; }
#endif

 private:
#if !defined(CADRELLE_MODEL_CENTER)
  testing::TemplateScope templates_;
#endif
#if defined(CADRELLE_MODEL_CENTER)
  std::unique_ptr<testing::CenterRulesApp> center_;
#endif
  RefPtr<IBOMObject> app_;
};

#if defined(CADRELLE_MODEL_CENTER)

// A packed tree as the hook library gets it.
struct Packed {
  std::string bytes;
  std::optional<PackedTreeView> view;
  explicit Packed(testing::CenterRulesApp& center) {
    center.Root().ApplyRules();
    bytes = center.PackMapping();
    view = PackedTreeView::OfMapping(bytes.data(), bytes.size());
  }
  // The view again after the bytes were changed.
  const PackedTreeView& View() {
    view = PackedTreeView::OfMapping(bytes.data(), bytes.size());
    return *view;
  }
  std::vector<PackedRecord> Children(const PackedRecord& record, std::size_t countField) const {
    std::vector<PackedRecord> children;
    std::optional<PackedRecord> child = view->FirstChild(record);
    for (std::int32_t i = 0; i < view->Field(record, countField).value_or(0) && child; ++i) {
      children.push_back(*child);
      child = view->NextSibling(*child);
    }
    return children;
  }
  std::vector<PackedRecord> Rules() const {
    const std::optional<PackedRecord> root = FindPackedRecord(*view, packed::kFirstRecord, PackedKind::RuleList);
    return root ? Children(*root, packed::kListChildCountField) : std::vector<PackedRecord>();
  }
  // The criteria of the root's child named so.
  std::vector<PackedRecord> CriteriaOf(std::string_view ruleName) const {
    for (const PackedRecord& rule : Rules())
      if (view->String(rule, packed::kRuleNameField) == ruleName) return Children(rule, packed::kRuleCriterionCountField);
    return {};
  }
  void WriteInt32(std::size_t offset, std::int32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
  }
};

std::string HookOutcome(const PackedTreeView& tree, const TWindowInfo& window, RegexPatternCache& regexes,
                        hook::TRuleInfo* infoOut = nullptr) {
  hook::TRuleInfo info;
  const std::string text = hook::MatchWindowRules(window, tree, regexes, false, info);
  if (infoOut) *infoOut = info;
  const std::string name(info.Name.value_or("<no name>"));
  switch (info.RuleType) {
    case hook::TRuleType::rtSpecific:
      return "rule " + name;
    case hook::TRuleType::rtExclusion:
      return "excluded " + name;
    case hook::TRuleType::rtDefault:
      return "default";
    case hook::TRuleType::rtNone:
      return "none";
    default:
      return "type " + std::to_string(static_cast<int>(info.RuleType));
  }
}

#endif

TEST(RuleMatching, EveryDeciderGivesAWindowTheSameRule) {
  const std::string document =
      Bl(Rule("Empty beside class", Class("Notepad")) +  // the template's file criterion stays empty
         Rule("Only empty", "") + Rule("Pattern", File("*\\NOTEPAD.EXE")) +
         Rule("Bad regex beside class", Class("Edit") + Caption("([", -2)) +
         Rule("Regex", Caption("^Report \\d+$", -2)) + Rule("Exact", Class("") + Caption("Untitled", -1)));
  const struct Case {
    TWindowInfo window;
    const char* outcome;
  } cases[] = {
      {Window("C:\\WINDOWS\\NOTEPAD.EXE", "Notepad", "x"), "rule Empty beside class"},
      {Window("C:\\WINDOWS\\NOTEPAD.EXE", "Pad", "x"), "rule Pattern"},
      {Window("\\notepad.exe", "Pad", "x"), "rule Pattern"},  // a path without folder
      // A pattern that does not compile matches nothing: its rule takes no window.
      {Window("C:\\APP\\EDIT.EXE", "Edit", "(["), "default"},
      {Window("C:\\APP\\EDIT.EXE", "Edit", "Any caption"), "default"},
      {Window("C:\\APP\\R.EXE", "ReportView", "Report 12"), "rule Regex"},
      {Window("C:\\APP\\R.EXE", "ReportView", "Report twelve"), "default"},
      {Window("C:\\APP\\U.EXE", "Any", "Untitled"), "rule Exact"},
      {Window("C:\\APP\\U.EXE", "Any", "untitled"), "default"},
      // The built-in exclusion of unnamed windows: its file criterion is enabled and empty.
      {Window("C:\\APP\\X.EXE", "Other", ""), "excluded All unnamed windows (empty caption)"},
      {Window("C:\\APP\\X.EXE", "#32768", "menu"), "excluded Popup Menu"},
      {Window("C:\\APP\\X.EXE", "Other", "Named"), "default"},
  };
  LoadedRules rules(document);
  for (const Case& c : cases)
    EXPECT_EQ(ModelOutcome(rules.Bl(), c.window), c.outcome) << "model: " << c.window.WindowClass << " / " << c.window.WindowCaption;
#if defined(CADRELLE_MODEL_CENTER)
  Packed packed(rules.Center());
  ASSERT_TRUE(packed.view && hook::CheckPublishedTree(*packed.view));
  RegexPatternCache regexes;
  for (const Case& c : cases)
    EXPECT_EQ(HookOutcome(*packed.view, c.window, regexes), c.outcome)
        << "hook library: " << c.window.WindowClass << " / " << c.window.WindowCaption;
#endif
}

#if defined(CADRELLE_MODEL_CENTER)

TEST(RuleMatching, FileCriteriaAsTheHookLibrariesReadThem) {
  // The center stores file criteria upper-cased; a lower-case text in a tree is matched only
  // as a pattern (which ignores case), never as a contained text (the path is upper-cased).
  const struct Case {
    const char* stored;
    const char* inTree;  // the same length, put into the packed bytes
    const char* path;
    bool matches;
  } cases[] = {
      {"*\\NOTEPAD.EXE", "*\\NOTEPAD.EXE", "C:\\WINDOWS\\NOTEPAD.EXE", true},
      {"*\\NOTEPAD.EXE", "*\\notepad.exe", "C:\\WINDOWS\\NOTEPAD.EXE", true},
      {"*\\NOTEPAD.EXE", "*\\notepad.exe", "c:\\windows\\notepad.exe", true},
      {"*\\NOTEPAD.EXE", "*\\NOTEPAD.EXE", "\\NOTEPAD.EXE", true},
      {"NOTEPAD", "NOTEPAD", "C:\\WINDOWS\\NOTEPAD.EXE", true},
      {"NOTEPAD", "notepad", "C:\\WINDOWS\\NOTEPAD.EXE", false},
      {"*\\NOTEPAD.EXE", "*\\NOTEPAD.EXE", "C:\\WINDOWS\\NOTEPAD.EXE.BAK", false},
  };
  for (const Case& c : cases) {
    testing::CenterRulesApp center(Bl(Rule("R", File(c.stored)), kDisabledDefaultRule));
    Packed packed(center);
    const std::vector<PackedRecord> criteria = packed.CriteriaOf("R");
    ASSERT_EQ(criteria.size(), 1u) << c.stored;
    const std::size_t at = criteria[0].offset + static_cast<std::size_t>(*packed.view->Field(criteria[0], packed::kCriterionTextField));
    ASSERT_EQ(packed.bytes.substr(at + 4, std::strlen(c.stored)), c.stored);
    packed.bytes.replace(at + 4, std::strlen(c.inTree), c.inTree);
    RegexPatternCache regexes;
    EXPECT_EQ(HookOutcome(packed.View(), Window(c.path, "Any", "Any"), regexes), c.matches ? "rule R" : "none")
        << c.inTree << " / " << c.path;
  }
}

TEST(RuleMatching, RecordsTheCenterNeverWrites) {
  const std::string document =
      Bl(Rule("Class and caption", Class("Notepad") + Caption("Untitled", -1)) + Rule("Class only", Class("Edit")),
         kDisabledDefaultRule);
  const TWindowInfo notepad = Window("C:\\N.EXE", "Notepad", "Other");
  const TWindowInfo edit = Window("C:\\E.EXE", "Edit", "Other");
  const struct Case {
    const char* what;
    const char* rule;
    std::size_t criterion;
    std::size_t field;  // of the criterion record
    std::int32_t value;
    const TWindowInfo& window;
    const char* outcome;
  } cases[] = {
      {"as packed", "Class and caption", 1, packed::kCaptionModeField, -1, notepad, "none"},
      {"a criterion without text counts as absent", "Class and caption", 1, packed::kCriterionTextField, 0, notepad,
       "rule Class and caption"},
      {"a rule whose only criterion has no text never matches", "Class only", 0, packed::kCriterionTextField, 0, edit,
       "none"},
      {"a criterion of an unknown kind never matches", "Class only", 0, packed::kKindField, 9, edit, "none"},
      {"an unknown caption mode never matches", "Class and caption", 1, packed::kCaptionModeField, 3,
       Window("C:\\N.EXE", "Notepad", "Untitled"), "none"},
      {"contained caption", "Class and caption", 1, packed::kCaptionModeField, 0,
       Window("C:\\N.EXE", "Notepad", "Untitled - Notepad"), "rule Class and caption"},
      {"contained caption with another case", "Class and caption", 1, packed::kCaptionModeField, 0,
       Window("C:\\N.EXE", "Notepad", "untitled - Notepad"), "none"},
  };
  for (const Case& c : cases) {
    testing::CenterRulesApp center(document);
    Packed packed(center);
    const std::vector<PackedRecord> criteria = packed.CriteriaOf(c.rule);
    ASSERT_GT(criteria.size(), c.criterion) << c.what;
    packed.WriteInt32(criteria[c.criterion].offset + c.field, c.value);
    ASSERT_TRUE(hook::CheckPublishedTree(packed.View())) << c.what;
    RegexPatternCache regexes;
    EXPECT_EQ(HookOutcome(*packed.view, c.window, regexes), c.outcome) << c.what;
  }
}

// A record of another packaged object: a Brisola record (kind 8: flag, folder list as a wide
// string) or one of a kind this library does not know.
class OtherRecord final : public RefCounted<IPackagedObject> {
 public:
  OtherRecord(std::int32_t kind, std::int32_t flag, std::wstring folders)
      : kind_(kind), flag_(flag), folders_(std::move(folders)) {}
  std::size_t GetPackedSize() override { return 20 + 4 + 2 * folders_.size(); }
  void Pack(PackCursor& cursor) override {
    const std::size_t record = BeginPackedRecord(cursor, static_cast<PackedKind>(kind_), 20);
    cursor.WriteInt32(record + packed::kFolderFlagField, flag_);
    const std::optional<std::size_t> text = cursor.Claim(4 + 2 * folders_.size());
    if (!text) return;
    cursor.WriteInt32(*text, static_cast<std::int32_t>(folders_.size()));
    cursor.WriteBytes(*text + 4, std::string_view(reinterpret_cast<const char*>(folders_.data()), 2 * folders_.size()));
    cursor.WriteInt32(record + packed::kFolderTextField, static_cast<std::int32_t>(*text - record));
    SetPackedOwnSize(cursor, record);
    SetPackedTotalSize(cursor, record);
  }

 private:
  std::int32_t kind_;
  std::int32_t flag_;
  std::wstring folders_;
};

TEST(RuleMatching, BrisolaRecordGivesExplorerFolderWindowsTheirRule) {
  const std::string brisolaText =
      "\\window_rule_name=427269736F6C61"
      "\\action=BRISOLAACTION{\\name=Brisola\\path=43003A005C0041003B0044003A005C004200}"
      "\\action=BLOCKVISIBILITYACTION{\\name=BlockVisibility\\blocking=-1}"
      "\\action=RECENTFOLDERSACTION{\\name=RecentFolders}";
  const struct Case {
    const char* what;
    bool explorer;
    std::int32_t flag;
    const char* windowClass;
    bool withRule;  // a rule of the list takes the window first
    bool brisola;
  } cases[] = {
      {"explorer window, no rule of the list", true, -1, "CabinetWClass", false, true},
      {"the older class", true, 1, "ExploreWClass", false, true},
      {"a rule of the list comes first", true, -1, "CabinetWClass", true, false},
      {"not in explorer.exe", false, -1, "CabinetWClass", false, false},
      {"flag off", true, 0, "CabinetWClass", false, false},
      {"another class", true, -1, "CabinetWClassX", false, false},
  };
  for (const Case& c : cases) {
    testing::CenterRulesApp center(Bl(c.withRule ? Rule("Folders", Class("WClass")) : "", kDisabledDefaultRule));
    // Other writers' records: one before the rule list (skipped), the folder list after it.
    center.published->AddPackagedObject(MakeRef<OtherRecord>(42, -1, L"ignored").get(), 0);
    center.published->AddPackagedObject(MakeRef<OtherRecord>(8, c.flag, L"C:\\A;D:\\B").get(), -1);
    Packed packed(center);
    ASSERT_TRUE(packed.view && hook::CheckPublishedTree(*packed.view)) << c.what;
    RegexPatternCache regexes;
    hook::TRuleInfo info;
    const std::string text =
        hook::MatchWindowRules(Window("C:\\WINDOWS\\EXPLORER.EXE", c.windowClass, "Documents"), *packed.view, regexes,
                               c.explorer, info);
    if (c.brisola) {
      EXPECT_EQ(text, brisolaText) << c.what;
      EXPECT_EQ(info.RuleType, hook::TRuleType::rtBrisola) << c.what;
      EXPECT_EQ(info.Name.value_or(""), "Brisola") << c.what;
      EXPECT_TRUE(info.Enabled) << c.what;
      EXPECT_EQ(info.ParamsCRC, Crc32OfText(brisolaText)) << c.what;
    } else {
      EXPECT_EQ(info.RuleType, c.withRule ? hook::TRuleType::rtSpecific : hook::TRuleType::rtNone) << c.what;
      EXPECT_EQ(text.find("BRISOLAACTION"), std::string::npos) << c.what;
    }
  }
}

// Copies of a tree in memory that ends right before (or starts right after) a page nobody may
// touch: a read outside the tree faults at once instead of passing unnoticed.
class GuardedCopy {
 public:
  GuardedCopy(const std::string& bytes, bool atEnd) {
    SYSTEM_INFO system;
    ::GetSystemInfo(&system);
    const std::size_t page = system.dwPageSize;
    const std::size_t pages = (bytes.size() + page - 1) / page + 2;
    base_ = static_cast<std::uint8_t*>(::VirtualAlloc(nullptr, pages * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    size_ = pages * page;
    DWORD old = 0;
    ::VirtualProtect(base_, page, PAGE_NOACCESS, &old);
    ::VirtualProtect(base_ + (pages - 1) * page, page, PAGE_NOACCESS, &old);
    data_ = atEnd ? base_ + (pages - 1) * page - bytes.size() : base_ + page;
    if (!bytes.empty()) std::memcpy(data_, bytes.data(), bytes.size());
    bytesSize_ = bytes.size();
  }
  ~GuardedCopy() { ::VirtualFree(base_, 0, MEM_RELEASE); }
  GuardedCopy(const GuardedCopy&) = delete;
  GuardedCopy& operator=(const GuardedCopy&) = delete;
  const std::uint8_t* Data() const { return data_; }
  std::size_t Size() const { return bytesSize_; }

 private:
  std::uint8_t* base_ = nullptr;
  std::size_t size_ = 0;
  std::uint8_t* data_ = nullptr;
  std::size_t bytesSize_ = 0;
};

TEST(RuleMatching, DamagedTreesNeverCrashOrHangTheMatcher) {
  // Every kind of record the matcher reads, packed by the center, and a Brisola record.
  testing::CenterRulesApp center(Bl(Rule("Caption", Class("Notepad") + Caption("Untitled", -1)) +
                                    Rule("Contains", Caption("Report", 0)) + Rule("Regex", Caption("^Doc \\d+$", -2)) +
                                    Rule("Afx", Class("Afx:400000:8:10011:0:0")) + Rule("File", File("*\\EDIT.EXE"))));
  center.published->AddPackagedObject(MakeRef<OtherRecord>(8, -1, L"C:\\A").get(), -1);
  const Packed original(center);
  ASSERT_TRUE(original.view && hook::CheckPublishedTree(*original.view));
  const std::vector<TWindowInfo> windows = {
      Window("C:\\N.EXE", "Notepad", "Untitled"), Window("C:\\E.EXE", "Afx:400000:8:10003:6:0", "Doc 12"),
      Window("C:\\E.EXE", "CabinetWClass", ""), Window("C:\\X\\EDIT.EXE", "X", "Annual Report")};
  RegexPatternCache regexes;
  std::vector<std::string> before;
  for (const TWindowInfo& w : windows) before.push_back(HookOutcome(*original.view, w, regexes));
  EXPECT_EQ(before, (std::vector<std::string>{"rule Caption", "rule Regex", "excluded All unnamed windows (empty caption)",
                                              "rule Contains"}));

  // Interesting values for the int32 fields: offsets that point back, at themselves, past the
  // end, counts that overstate, and sizes that do not move on.
  const std::int32_t size = static_cast<std::int32_t>(original.bytes.size());
  const std::int32_t values[] = {0, 1, -1, 4, 11, 12, 13, 16, 20, 24, 32, size, size - 4, size + 1, 0x7FFFFFFF,
                                 static_cast<std::int32_t>(0x80000000), -12, 1000000};
  std::mt19937 random(25);  // fixed seed: the same trees on every run
  int accepted = 0, refused = 0;
  for (int round = 0; round < 6000; ++round) {
    std::string bytes = original.bytes;
    switch (round % 4) {
      case 0: {  // a few random bytes
        const int count = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < count; ++i) bytes[random() % bytes.size()] = static_cast<char>(random() & 0xFF);
        break;
      }
      case 1:
      case 2: {  // an aligned int32 (the fields of every record lie on multiples of 4) set to a bad value
        const std::size_t at = 4 * (random() % (bytes.size() / 4));
        const std::int32_t value = values[random() % std::size(values)];
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
        break;
      }
      default: {  // cut short, half of the time with a size field that says so
        bytes.resize(random() % bytes.size());
        if (bytes.size() >= 4 && random() % 2) {
          const auto cut = static_cast<std::uint32_t>(bytes.size());
          for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((cut >> (8 * i)) & 0xFF);
        }
        break;
      }
    }
    const GuardedCopy copy(bytes, round % 2 == 0);
    const std::optional<PackedTreeView> tree = PackedTreeView::OfMapping(copy.Data(), copy.Size());
    if (!tree) {
      ++refused;
      continue;
    }
    (hook::CheckPublishedTree(*tree) ? accepted : refused)++;
    // The matcher also walks trees the check refused: it must hold on its own.
    for (const TWindowInfo& w : windows) {
      hook::TRuleInfo info;
      hook::MatchWindowRules(w, *tree, regexes, true, info);
    }
    hook::GetRulesSkin(*tree);
  }
  // Both kinds of damage occurred: some trees stay usable, most are refused.
  EXPECT_GT(accepted, 100);
  EXPECT_GT(refused, 1000);
}


// What the matcher answered before its searches went a word at a time and its regular
// expressions under one lock entry a window, read off the same packed tree: string_view's find
// and ==, the shell's PathMatchSpecA, each pattern compiled once and asked with IsMatch.
class PlainEvaluation {
 public:
  explicit PlainEvaluation(const Packed& packed) : packed_(packed) {}

  std::string Outcome(const TWindowInfo& window) {
    const std::string upperPath = UpperCaseAnsi(window.FileName);
    for (const PackedRecord& rule : packed_.Rules()) {
      int counted = 0;
      bool failed = false;
      for (const PackedRecord& criterion : packed_.Children(rule, packed::kRuleCriterionCountField)) {
        const std::string_view text = packed_.view->String(criterion, packed::kCriterionTextField).value_or("");
        if (text.empty()) continue;
        if (!Matches(criterion, text, window, upperPath)) {
          failed = true;
          break;
        }
        ++counted;
      }
      if (failed || (counted == 0 && rule.Kind() != PackedKind::DefaultRule)) continue;
      const std::string name(packed_.view->String(rule, packed::kRuleNameField).value_or(""));
      if (rule.Kind() == PackedKind::Exclusion) return "excluded " + name;
      return rule.Kind() == PackedKind::DefaultRule ? "default" : "rule " + name;
    }
    return "none";
  }

 private:
  bool Matches(const PackedRecord& criterion, std::string_view text, const TWindowInfo& window,
               const std::string& upperPath) {
    switch (criterion.Kind()) {
      case PackedKind::CaptionCriterion:
        switch (packed_.view->Field(criterion, packed::kCaptionModeField).value_or(1)) {
          case 0:
            return window.WindowCaption.find(text) != std::string::npos;
          case -1:
            return window.WindowCaption == text;
          case -2:
            return Regex(text) && Regex(text)->IsMatch(window.WindowCaption);
          default:
            return false;
        }
      case PackedKind::FileCriterion:
        return upperPath.find(text) != std::string::npos ||
               ::PathMatchSpecA(upperPath.c_str(), std::string(text).c_str()) != FALSE;
      case PackedKind::ClassCriterion:
        return window.WindowClass.find(text) != std::string::npos || AfxClassNamesEqual(window.WindowClass, text);
      default:
        return false;
    }
  }

  const IRegexPtr& Regex(std::string_view pattern) {
    const auto [it, added] = regexes_.try_emplace(std::string(pattern));
    if (added) {
      try {
        it->second = NewRegex(pattern);
      } catch (const ERegexException&) {
      }
    }
    return it->second;
  }

  const Packed& packed_;
  std::map<std::string, IRegexPtr, std::less<>> regexes_;
};

TEST(RuleMatching, GeneratedRulesAndWindowsGetTheRuleOfAPlainEvaluation) {
  std::mt19937 random(62);
  auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  const std::vector<std::string> words = {"Report", "Draft", "Notepad", "Edit", "Tool", "Final", "x", "12", "-", "a"};
  const std::vector<std::string> regexes = {"^Report \\d+$", "Draft|Final", "^(Tool|Edit) .*x$", "([", "[a-z]+pad",
                                            "^$", "Re.ort", "\\d\\d", "^x", "(a|b)+$", "Tool\\s+Tool"};
  const std::vector<std::string> files = {"*\\TOOL1\\*.EXE", "TOOL2", "*.EXE;*.COM", "*\\?OTEPAD.EXE", "*.*",
                                          " *\\EDIT*", "*\\notepad.exe", "\\X.EXE", "*TOOL*\\*", "APPS\\", "*.BAT"};
  const std::vector<std::string> classes = {"Edit", "Afx:400000:8:10011:0:0", "Notepad", "Afx:1:2", "Rich", "ed"};
  auto caption = [&] {
    std::string text = pick(words);
    for (int n = static_cast<int>(random() % 3); n > 0; --n) text += (random() % 2 ? " " : "") + pick(words);
    return text;
  };
  auto criterion = [&]() -> std::string {
    switch (random() % 6) {
      case 0:
        return Caption(caption(), 0);
      case 1:
        return Caption(caption(), -1);
      case 2:
        return Caption(pick(regexes), -2);
      case 3:
        return File(pick(files));
      case 4:
        return Class(pick(classes));
      default:
        return Caption(pick(regexes), -2) + File(pick(files));
    }
  };
  // Every rule also names a class, so that windows of other classes reach the default rule.
  std::vector<std::string> ruleClasses = classes;
  for (int i = 0; i < 30; ++i) ruleClasses.push_back("Class" + std::to_string(i));
  std::string rules;
  for (int i = 0; i < 1000; ++i) rules += Rule("Rule " + std::to_string(i), Class(pick(ruleClasses)) + criterion());
  testing::CenterRulesApp center(Bl(rules));  // with the default rule and its exclusions
  Packed packed(center);
  ASSERT_TRUE(packed.view && hook::CheckPublishedTree(*packed.view));
  ASSERT_GT(packed.Rules().size(), 1000u);

  const std::vector<std::string> folders = {"TOOL1", "TOOL2", "APPS", "W\xC4RK", "tool1"};
  const std::vector<std::string> programs = {"NOTEPAD", "EDIT", "X", "tool1", "N\xD6TEPAD"};
  std::vector<std::string> windowClasses = {"Edit", "Notepad", "Afx:400000:8:10003:6:0",
                                            "Afx:400000:b:10011:0:0", "RichEdit20A", "Afx:1:2:3", "Other"};
  for (int i = 0; i < 40; ++i) windowClasses.push_back("Class" + std::to_string(i));
  PlainEvaluation plain(packed);
  RegexPatternCache cache;
  std::map<std::string, int> outcomes;
  for (int i = 0; i < 10000; ++i) {
    std::string path = "C:\\" + pick(folders) + "\\" + pick(programs) + (random() % 4 ? ".EXE" : ".COM");
    if (random() % 10 == 0) path = "\\X.EXE";  // a path without folder
    std::string text = random() % 20 ? caption() : "";
    if (random() % 10 == 0) text += " \xE4";
    const TWindowInfo window = Window(path, pick(windowClasses), text);
    const std::string expected = plain.Outcome(window);
    ++outcomes[expected];
    ASSERT_EQ(HookOutcome(*packed.view, window, cache), expected)
        << "window " << i << ": " << window.FileName << " / " << window.WindowClass << " / " << window.WindowCaption;
  }
  // The windows must spread over many rules, the default rule and its exclusions, or the
  // comparison proves little.
  EXPECT_GT(outcomes.size(), 100u);
  EXPECT_TRUE(outcomes.contains("default"));
  EXPECT_TRUE(outcomes.contains("excluded All unnamed windows (empty caption)"));
}

#endif

}  // namespace
}  // namespace cadrelle

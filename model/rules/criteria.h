#pragma once
// Criteria: each tests one property of a window record (class, executable file, caption) and
// weighs its rule. A condition holds at most one criterion of each kind in its "criterions"
// list, named after the kind's type name.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/rules/model_base.h"

#if defined(CADRELLE_MODEL_CENTER)
#include "support/publication/packaged_objects.h"
#endif

namespace cadrelle {

class TCriterion : public TEnabledItem,
                   public virtual ICriterion
#if defined(CADRELLE_MODEL_CENTER)
    ,
                   public virtual IPackagedObject
#endif
{
 public:
  std::string_view ModelClassName() const override { return "TCriterion"; }
#if defined(CADRELLE_MODEL_CENTER)
  // A record of the kind's packed kind with the criterion text.
  void Pack(PackCursor& cursor) override;
  std::size_t GetPackedSize() override;
  virtual PackedKind GetPackedKind() = 0;
#endif
  // Whether the criterion counts (matching, weighing, packing), the same in both programs and
  // the hook libraries: Enabled and a criterion text. An enabled criterion without text counts
  // as absent. A regular-expression caption whose pattern does not compile counts, and matches
  // no window: its rule takes nothing rather than every window its other criteria take.
  bool IsEnabled() override;
  int32_t GetWeight() override;
  int32_t CompareTo(ICriterion* other) override;
  // Ordinal, case-sensitive comparison; kinds change it.
  virtual int32_t CompareCriterionText(const std::string& own, const std::string& other);
  std::string CriterionText() { return ParamTextOf("criterion_text"); }
#if defined(CADRELLE_MODEL_CENTER)
  // IsEnabled with the criterion text it reads, the params read once and in place: the
  // publication reads both of every rule's every criterion.
  bool CountsWithText(std::string& text) const;
#endif

 protected:
  void Initialize() override;
  // The weight of the kind when the criterion counts.
  virtual int32_t KindWeight() { return 0; }
  std::string ParamTextOf(std::string_view name);
  // Stores a param without notifications or undo steps (normalising on attach).
  void StoreQuietly(std::string_view name, const Value& value);
#if defined(CADRELLE_MODEL_CONFIG)
 public:
  // "UpdateCriterions" (from the picked window), "StoreContext", "RestoreContext".
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override;

 protected:
  // The text "UpdateCriterions" takes from the picked window.
  virtual std::string TextFromWindow(const TWindowInfo& info) { return {}; }
#endif
};

// Longer texts first, then the ordinal comparison.
int32_t CompareLongerFirst(const std::string& own, const std::string& other);

class TWindowClassNameCriterion : public TCriterion {
 public:
  std::string_view ModelClassName() const override { return "TWindowClassNameCriterion"; }
  bool MatchesWindow(const TWindowInfo& info) override;
#if defined(CADRELLE_MODEL_CENTER)
  PackedKind GetPackedKind() override { return PackedKind::ClassCriterion; }
#endif

 protected:
  void Initialize() override;
  int32_t KindWeight() override { return 8; }
#if defined(CADRELLE_MODEL_CONFIG)
  std::string TextFromWindow(const TWindowInfo& info) override { return info.WindowClass; }
#endif
};

class TWindowFileNameCriterion : public TCriterion {
 public:
  std::string_view ModelClassName() const override { return "TWindowFileNameCriterion"; }
  // The path is upper-cased, and so is the pattern: the test ignores case.
  bool MatchesWindow(const TWindowInfo& info) override;
  int32_t CompareCriterionText(const std::string& own, const std::string& other) override;
#if defined(CADRELLE_MODEL_CENTER)
  PackedKind GetPackedKind() override { return PackedKind::FileCriterion; }
#endif

 protected:
  void Initialize() override;
  int32_t KindWeight() override { return 4; }
  // The text in long-path form (the center: also upper-cased).
  void SetOwner(IBOMObjectOwner* owner) override;
#if defined(CADRELLE_MODEL_CONFIG)
  std::string TextFromWindow(const TWindowInfo& info) override;
#endif
};

class TWindowCaptionCriterion : public TCriterion {
 public:
  std::string_view ModelClassName() const override { return "TWindowCaptionCriterion"; }
  bool MatchesWindow(const TWindowInfo& info) override;
  int32_t CompareCriterionText(const std::string& own, const std::string& other) override;
  // exact_search: -1 exact (the default), 0 contains, -2 regular expression; an unreadable
  // value is a mode that never matches.
  int32_t Mode();
  // Replaces a "dllres:module,id" text by that string resource (after loading).
  void ResolveResourceText();
  // Whether the text is one the criterion can match with: in regular-expression mode a
  // pattern that compiles (or any, while the library cannot be loaded to tell); every text in
  // the other modes.
  static bool TextUsable(const std::string& text, int32_t mode);
#if defined(CADRELLE_MODEL_CONFIG)
  // A regular expression that does not compile is refused where it is typed (the window's
  // edit of the criterion, which reads the other half from itself); "ExplainRefusal" says why.
  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override;
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
#endif
#if defined(CADRELLE_MODEL_CENTER)
  PackedKind GetPackedKind() override { return PackedKind::CaptionCriterion; }
  // The text and exact_search.
  void Pack(PackCursor& cursor) override;
  std::size_t GetPackedSize() override;
#endif

 protected:
  void Initialize() override;
  int32_t KindWeight() override;
  void AfterLoad(IHierStorage* storage) override;
#if defined(CADRELLE_MODEL_CONFIG)
  std::string TextFromWindow(const TWindowInfo& info) override { return info.WindowCaption; }
#endif
};

// The string a "dllres:" caption text names: after "dllres:", a module (environment variables
// expanded when it holds "%") and, after the first ",", a string id (decimal, or hex after
// "$"). Nothing when the text has no "dllres:", the id is 0 or unreadable, or the string is
// empty or cannot be loaded.
std::optional<std::string> ResolveDllResText(std::string_view text);

// The list of a condition's criteria (at most one of each kind, named after the kind).
class TCriterions : public TModelNodeBase {
 public:
#if defined(CADRELLE_MODEL_CONFIG)
  // "CheckForActiveCritertions": -1 when another criterion is enabled, else -2;
  // "UpdateCriterions", "StoreContext", "RestoreContext": passed to every criterion.
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
#endif

 protected:
  void Initialize() override;
};

}  // namespace cadrelle

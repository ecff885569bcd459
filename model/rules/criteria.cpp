#include "model/rules/criteria.h"

#include <cstdint>

#include "foundation/base/shell_routines.h"
#include "foundation/base/window_routines.h"
#include "foundation/objectmodel/object_names.h"
#include "model/rules/edited_node.h"
#include "model/rules/model_consts.h"
#include "model/rules/model_routines.h"
#include "model/rules/param_values.h"
#include "support/regex/pcre_library.h"
#include "support/regex/regex.h"
#include "support/text/encoding.h"
#include "support/windows/process_path.h"

#if defined(CADRELLE_MODEL_CONFIG)
#include "foundation/languages/multi_languages.h"
#include "ui/core/commands/picked_window_param.h"
#endif

namespace cadrelle {

namespace {

// A mode no test knows: what an unreadable exact_search stands for.
constexpr int32_t kUnreadableMode = INT32_MIN;

int32_t Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

}  // namespace

int32_t CompareLongerFirst(const std::string& own, const std::string& other) {
  if (own.size() != other.size())
    return static_cast<int32_t>(other.size()) - static_cast<int32_t>(own.size());
  return Sign(own.compare(other));
}

// ----------------------------------------------------------------------------- TCriterion

void TCriterion::Initialize() {
  TEnabledItem::Initialize();
  elementTag_ = "criterion";
  AddParam("criterion_text", Value(std::string()), kParamPersistable);
}

std::string TCriterion::ParamTextOf(std::string_view name) { return ParamText(*this, name); }

void TCriterion::StoreQuietly(std::string_view name, const Value& value) {
  params_.SetValue(name, value);
}

bool TCriterion::IsEnabled() {
  if (!TEnabledItem::IsEnabled()) return false;
  return !CriterionText().empty();
}

#if defined(CADRELLE_MODEL_CENTER)
bool TCriterion::CountsWithText(std::string& text) const {
  // As IsEnabled reads them (ParamBool, then ParamText): a missing or unreadable Enabled counts
  // as on, a missing or unreadable text as empty.
  if (const TBOMParam* enabled = Params().Find("Enabled")) {
    try {
      if (!enabled->Value.ToBool()) return false;
    } catch (const ConversionError&) {
    }
  }
  const TBOMParam* param = Params().Find("criterion_text");
  if (!param) return false;
  try {
    text = param->Value.ToAnsi();
  } catch (const ConversionError&) {
    return false;
  }
  return !text.empty();
}
#endif

int32_t TCriterion::GetWeight() {
  if (!IsEnabled() || CriterionText().empty()) return 0;
  return KindWeight();
}

int32_t TCriterion::CompareTo(ICriterion* other) {
  if (!other) return 0;
  return CompareCriterionText(CriterionText(), ParamText(*other, "criterion_text"));
}

int32_t TCriterion::CompareCriterionText(const std::string& own, const std::string& other) {
  return Sign(own.compare(other));
}

#if defined(CADRELLE_MODEL_CONFIG)

void TCriterion::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  TEnabledItem::ExecuteCommand(command, sender);
  if (!command) return;
  const std::string name = command->GetName();
  const RefPtr<IBOMObject> edited = EditedNode(*this, sender);
  if (name == "UpdateCriterions") {
    const PickedWindowParam picked = PickedWindowOf(command);
    if (picked.gone) return;  // the window went before the command ran: the text stays
    edited->SetParam("criterion_text", Value(picked.info ? TextFromWindow(*picked.info) : std::string()));
  } else if (name == "StoreContext") {
    command->AddParam(GetTypeName(), Value(ParamText(*edited, "criterion_text")), 0);
  } else if (name == "RestoreContext") {
    edited->SetParam("criterion_text", Value(ParamText(*command, GetTypeName())));
  }
}

bool TCriterion::VerifyParamChange(std::string_view name, const Value& oldValue,
                                   const Value& newValue, IBOMObject* sender) {
  if (!TEnabledItem::VerifyParamChange(name, oldValue, newValue, sender)) return false;
  if (!IsAttached() || !SameNameNoCase(name, "Enabled")) return true;
  bool turningOff = false;
  try {
    turningOff = !newValue.ToBool();
  } catch (const ConversionError&) {
    return true;
  }
  if (!turningOff) return true;
  // The last enabled criterion of a condition stays on: a condition without criteria would
  // match nothing, silently. Refusing the change leaves it on.
  RefPtr<IUIElement> list = GetOwner().Query<IUIElement>();
  RefPtr<IUICommand> check = ExecuteNamedCommand(list.get(), this, "CheckForActiveCritertions");
  return !(check && check->GetHandled() == -2);
}

#endif

// ------------------------------------------------------------------------------ the kinds

void TWindowClassNameCriterion::Initialize() {
  TCriterion::Initialize();
  typeName_ = kClassCriterionType;
  SetName(kClassCriterionType);
  AddParam("Caption", Value(std::string("WClCDP_Caption")), 0);
}

bool TWindowClassNameCriterion::MatchesWindow(const TWindowInfo& info) {
  return ClassNameMatches(info, CriterionText());
}

void TWindowFileNameCriterion::Initialize() {
  TCriterion::Initialize();
  typeName_ = kFileCriterionType;
  SetName(kFileCriterionType);
  AddParam("Caption", Value(std::string("WFLCDP_Caption")), 0);
}

bool TWindowFileNameCriterion::MatchesWindow(const TWindowInfo& info) {
  return FileNameMatches(info, UpperCaseAnsi(CriterionText()));
}

int32_t TWindowFileNameCriterion::CompareCriterionText(const std::string& own,
                                                       const std::string& other) {
  return CompareLongerFirst(own, other);
}

void TWindowFileNameCriterion::SetOwner(IBOMObjectOwner* owner) {
  TCriterion::SetOwner(owner);
  const std::string text = CriterionText();
  std::string normal = WideToAnsi(GetLongPath(AnsiToWide(text)));
  if constexpr (!kConfigModel) normal = UpperCaseAnsi(normal);
  if (normal != text) StoreQuietly("criterion_text", Value(normal));
}

#if defined(CADRELLE_MODEL_CONFIG)
std::string TWindowFileNameCriterion::TextFromWindow(const TWindowInfo& info) {
  std::string path = info.FileName;
  if (!path.empty() && path.find('\\') == std::string::npos &&
      path.find_first_of("?*") == std::string::npos) {
    path.insert(0, 1, '\\');
  }
  return path;
}
#endif

void TWindowCaptionCriterion::Initialize() {
  TCriterion::Initialize();
  typeName_ = kCaptionCriterionType;
  SetName(kCaptionCriterionType);
  AddParam("Caption", Value(std::string("WCCDP_Caption")), 0);
  AddParam("exact_search", Value(int32_t{-1}), kParamPersistable);
  SetParam("Enabled", Value(false));
}

int32_t TWindowCaptionCriterion::Mode() {
  Value value;
  if (!FindParam("exact_search", value)) return kCaptionExact;
  try {
    return value.ToInt32();
  } catch (const ConversionError&) {
    return kUnreadableMode;
  }
}

bool TWindowCaptionCriterion::MatchesWindow(const TWindowInfo& info) {
  return CaptionMatches(info, CriterionText(), Mode());
}

int32_t TWindowCaptionCriterion::KindWeight() {
  switch (Mode()) {
    case kCaptionExact:
      return 16;
    case kCaptionContains:
      return 15;
    case kCaptionRegex:
      return 14;
    default:
      return 0;
  }
}

bool TWindowCaptionCriterion::TextUsable(const std::string& text, int32_t mode) {
  return mode != kCaptionRegex || text.empty() || !IsPcreAvailable() || RegexCompiles(text);
}

#if defined(CADRELLE_MODEL_CONFIG)

namespace {

constexpr char kModeParam[] = "exact_search";

int32_t ModeOf(const Value& value) {
  try {
    return value.ToInt32();
  } catch (const ConversionError&) {
    return kUnreadableMode;
  }
}

}  // namespace

bool TWindowCaptionCriterion::VerifyParamChange(std::string_view name, const Value& oldValue,
                                                const Value& newValue, IBOMObject* sender) {
  if (!TCriterion::VerifyParamChange(name, oldValue, newValue, sender)) return false;
  // Only what the user changes in a window's edit: loading, a commit and an undo on the
  // criterion itself store what was already taken, in any order of its two params.
  if (!sender || sender == static_cast<IBOMObject*>(this) || !IsAttached()) return true;
  const bool text = name == "criterion_text", mode = name == kModeParam;
  if (!text && !mode) return true;
  const std::string newText = text ? ValueText(newValue) : ParamText(*sender, "criterion_text");
  const int32_t newMode = mode ? ModeOf(newValue) : ModeOf(sender->GetParamDef(kModeParam, Value(kCaptionExact)));
  if (TextUsable(newText, newMode)) return true;
  // What the criterion holds already is no new entry (a document that came with it).
  return newText == CriterionText() && newMode == Mode();
}

void TWindowCaptionCriterion::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  TCriterion::ExecuteCommand(command, sender);
  if (!command || command->GetHandled() != 0 || command->GetName() != "ExplainRefusal") return;
  // Why a value of the edit was not taken: the pattern's error, as the library words it.
  const std::string param = ParamText(*command, "ParamName");
  const bool textParam = param == "criterion_text";
  if (!textParam && param != kModeParam) return;
  const RefPtr<IBOMObject> edited = EditedNode(*this, sender);
  const Value value = command->GetParamDef("Value", Value());
  const std::string text = textParam ? ValueText(value) : ParamText(*edited, "criterion_text");
  const int32_t mode = textParam ? ModeOf(edited->GetParamDef(kModeParam, Value(kCaptionExact))) : ModeOf(value);
  if (TextUsable(text, mode)) return;
  std::string error = "the regular-expression library is not available";
  try {
    NewRegex(text);
  } catch (const std::exception& e) {
    error = e.what();
  }
  std::wstring why = GetLanguageString(L"RX_Invalid", L"Not a valid regular expression: %%s");
  if (const std::size_t at = why.find(L"%s"); at != std::wstring::npos) {
    const std::size_t from = at > 0 && why[at - 1] == L'%' ? at - 1 : at;
    why.replace(from, at + 2 - from, AnsiToWide(error));
  }
  command->SetHint(why);
  command->SetHandled(-1);
}

#endif

int32_t TWindowCaptionCriterion::CompareCriterionText(const std::string& own,
                                                      const std::string& other) {
  if (Mode() != kCaptionExact) {
    const int32_t d = CompareLongerFirst(own, other);
    if (d != 0) return d;
  }
  return Sign(own.compare(other));
}

void TWindowCaptionCriterion::AfterLoad(IHierStorage* storage) {
  TCriterion::AfterLoad(storage);
  ResolveResourceText();
}

void TWindowCaptionCriterion::ResolveResourceText() {
  if (auto text = ResolveDllResText(CriterionText())) SetParam("criterion_text", Value(*text));
}

std::optional<std::string> ResolveDllResText(std::string_view text) {
  constexpr std::string_view kMarker = "dllres:";
  const std::size_t at = text.find(kMarker);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view rest = text.substr(at + kMarker.size());
  const std::size_t comma = rest.find(',');
  std::wstring module = AnsiToWide(rest.substr(0, comma));
  const std::string_view idText = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  int32_t id = 0;
  try {
    id = Value(std::string(idText)).ToInt32();
  } catch (const ConversionError&) {
    return std::nullopt;
  }
  if (id == 0) return std::nullopt;
  if (module.find(L'%') != std::wstring::npos) module = ExpandEnvStr(module);
  const std::wstring loaded = LoadStringFromModule(module, static_cast<UINT>(id), 1000);
  if (loaded.empty()) return std::nullopt;
  return WideToAnsi(loaded);
}

// ---------------------------------------------------------------------------- TCriterions

void TCriterions::Initialize() {
  TModelNodeBase::Initialize();
  typeName_ = kCriterionsType;
  elementTag_ = "criterions";
  contentItemType_.clear();
  contentItemTag_ = "criterion";
  SetName("criterions");
}

#if defined(CADRELLE_MODEL_CONFIG)

void TCriterions::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  TModelNodeBase::ExecuteCommand(command, sender);
  if (!command || command->GetHandled() != 0) return;
  const std::string name = command->GetName();
  if (name == "CheckForActiveCritertions") {
    const std::string senderName = sender ? sender->GetName() : std::string();
    RefPtr<IBOMCollection> items = GetContent();
    bool another = false;
    for (int i = 0; items && i < items->Count() && !another; ++i) {
      RefPtr<IBOMObject> item = items->GetItemI(i);
      if (item && !SameNameNoCase(item->GetName(), senderName))
        another = ParamBool(*item, "Enabled", false);
    }
    command->SetHandled(another ? -1 : -2);
  } else if (name == "UpdateCriterions" || name == "StoreContext" || name == "RestoreContext") {
    // Each criterion as the sender's edit holds it (a shadow made on demand), so that it is
    // changed there.
    const RefPtr<IBOMObject> edited = EditedNode(*this, sender);
    RefPtr<IBOMCollection> items = GetContent();
    std::wstring hint;
    for (int i = 0; items && i < items->Count(); ++i) {
      RefPtr<IBOMObject> item = items->GetItemI(i);
      RefPtr<IUIElement> criterion =
          item ? edited->FindByPath(item->GetName()).Query<IUIElement>() : nullptr;
      if (!criterion) continue;
      criterion->ExecuteCommand(command, criterion.get());
      if (!hint.empty()) hint += L"\r\n";
      hint += GetLanguageString(AnsiToWide(ParamText(*criterion, "Caption")), L"") + L": " +
              AnsiToWide(ParamText(*criterion, "criterion_text"));
    }
    if (ParamBool(*command, "ShowHint", false)) {
      command->SetHint(hint);
      command->SetHandled(-1);
    }
  }
}

#endif

}  // namespace cadrelle

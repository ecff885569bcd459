#include "model/options/upgrade/upgrade_converters.h"

#include <cctype>
#include <cwctype>

#include "foundation/objectmodel/bom_params.h"
#include "model/options/upgrade/value_array.h"
#include "support/keys/hotkeys.h"
#include "support/text/brace_lists.h"

namespace cadrelle {

namespace {

bool TextEquals(const Value& value, std::wstring_view expected) {
  return SameTextNoCase(TextOf(value), expected);
}

}  // namespace

// ------------------------------------------------------------------------------ YesNoToBoolean

void TYesNoToBoolean::Initialize() {
  TUIDataConverter::Initialize();
  typeName_ = "YesNoToBoolean";
  AddParam("ValueToCheck", Value(std::string("yes")), kParamPersistable);
}

void TYesNoToBoolean::Convert(const Value& value, Value& result) {
  result = Value(TextEquals(value, WideParam("ValueToCheck", L"yes")));
}

// ------------------------------------------------------------------------ multi-value operators

void TMultiArgConverter::Convert(const Value& value, Value& result) {
  accumulator_ = Value();
  if (RefPtr<TValueArray> list = ValueArrayOf(value)) {
    const std::vector<Value>& items = list->Items();
    for (std::size_t i = 0; i < items.size(); ++i) Combine(static_cast<int>(i), items[i]);
  }
  result = accumulator_;
  accumulator_ = Value();
}

void TOrOperator::Initialize() {
  TMultiArgConverter::Initialize();
  typeName_ = "OrOperator";
  AddParam("ValueToCheck", Value(std::string("yes")), kParamPersistable);
}

void TOrOperator::Combine(int index, const Value& element) {
  const bool hit = TextEquals(element, WideParam("ValueToCheck", L"yes"));
  accumulator_ = Value(index == 0 ? hit : (accumulator_.ToBool() || hit));
}

void TAndOperator::Initialize() {
  TMultiArgConverter::Initialize();
  typeName_ = "AndOperator";
  AddParam("ValueToCheck", Value(std::string("yes")), kParamPersistable);
}

void TAndOperator::Combine(int index, const Value& element) {
  const bool hit = TextEquals(element, WideParam("ValueToCheck", L"yes"));
  accumulator_ = Value(index == 0 ? hit : (accumulator_.ToBool() && hit));
}

void TWinSizeOperator::Initialize() {
  TMultiArgConverter::Initialize();
  typeName_ = "WinSizeOperator";
  AddParam("SizeSeparator", Value(std::string("x")), kParamPersistable);
}

void TWinSizeOperator::Combine(int index, const Value& element) {
  if (index == 0)
    accumulator_ = Value(TextOf(element) + WideParam("SizeSeparator", L"x"));
  else if (index == 1)
    accumulator_ = Value(TextOf(accumulator_) + TextOf(element));
}

// --------------------------------------------------------------------------------- NegAndShift

void TNegAndShiftConverter::Initialize() {
  TUIDataConverter::Initialize();
  typeName_ = "NegAndShift";
  AddParam("Shift", Value(int32_t{100}), kParamPersistable);
}

void TNegAndShiftConverter::Convert(const Value& value, Value& result) {
  int32_t shift = 100, number = 0;
  try {
    shift = GetParamDef("Shift", Value(int32_t{100})).ToInt32();
  } catch (const ConversionError&) {
    shift = 100;
  }
  try {
    number = value.ToInt32();
  } catch (const ConversionError&) {
    number = 0;
  }
  result = Value(static_cast<int32_t>(static_cast<int64_t>(shift) - number));
}

// ------------------------------------------------------------------- converters of converters

void TConverterListOperator::Initialize() {
  TUIDataConverter::Initialize();
  contentItemTag_ = "converter";
}

std::vector<RefPtr<IUIDataConverter>> TConverterListOperator::ChildConverters() {
  std::vector<RefPtr<IUIDataConverter>> result;
  if (IsContentEmpty()) return result;
  RefPtr<IBOMCollection> items = GetContent();
  for (int i = 0; i < items->Count(); ++i)
    if (auto converter = items->QueryItem<IUIDataConverter>(i)) result.push_back(converter);
  return result;
}

void TCaseOperator::Initialize() {
  TConverterListOperator::Initialize();
  typeName_ = "CaseOperator";
}

void TCaseOperator::Convert(const Value& value, Value& result) {
  for (const auto& child : ChildConverters()) child->Convert(value, result);
}

void TSequenceOperator::Initialize() {
  TConverterListOperator::Initialize();
  typeName_ = "SequenceOperator";
}

void TSequenceOperator::Convert(const Value& value, Value& result) {
  Value current = value;
  for (const auto& child : ChildConverters()) {
    const Value input = current;
    child->Convert(input, current);
  }
  result = current;
}

// -------------------------------------------------------------------------- OldHotkeyConverter

void TOldHotkeyConverter::Initialize() {
  TUIDataConverter::Initialize();
  typeName_ = "OldHotkeyConverter";
  AddParam("ConvertMode", Value(std::string("-undefined-")), kParamPersistable);
}

void TOldHotkeyConverter::Convert(const Value& value, Value& result) {
  const std::uint32_t hotKey = TextToHotKey(TextOf(value));
  const std::wstring mode = Mode();
  if (SameTextNoCase(mode, L"exclude_disabled"))
    result = Value(HotKeyToCodeText(hotKey & ~kHotKeyOff));
  else if (SameTextNoCase(mode, L"is_enabled"))
    result = Value((hotKey & kHotKeyOff) == 0);
}

// --------------------------------------------------------------------------------- ValueMapper

void TValueMapper::Initialize() {
  TUIDataConverter::Initialize();
  typeName_ = "ValueMapper";
  AddParam("ValuesMapping", Value(std::string()), kParamPersistable);
}

void TValueMapper::Convert(const Value& value, Value& result) {
  // Compared as stored (same kind, same payload): the rows are a function of the value alone.
  static const Value kAbsent;
  const TBOMParam* mapping = Params().Find("ValuesMapping");
  const Value& source = mapping ? mapping->Value : kAbsent;
  if (!split_ || !(source == splitFrom_)) {
    SplitNameValueList(WideParam("ValuesMapping"), rows_, L';', L'=');
    splitFrom_ = source;
    split_ = true;
  }
  const std::wstring key = TextOf(value);
  for (const auto& row : rows_) {
    if (SameTextNoCase(row.name, key)) {
      result = Value(row.value);
      return;
    }
  }
}

// ------------------------------------------------------------------------------ PrefixOperator

namespace {

class PrefixEvaluator {
 public:
  PrefixEvaluator(std::string_view text, const std::vector<Value>& arguments,
                  const std::function<RefPtr<IUIDataConverter>(std::string_view)>& findOperator)
      : text_(text), arguments_(arguments), findOperator_(findOperator) {}

  // One expression from the current position; Empty is "no result", which ends every
  // enclosing operator too.
  Value Expression(int depth) {
    if (depth > kMaxPrefixDepth) return Value();
    const std::string_view token = NextToken();
    if (token.empty()) return Value();
    if (token != "(") return Operand(token);
    const RefPtr<IUIDataConverter> op = findOperator_(NextToken());
    if (!op) return Value();
    std::vector<Value> args;
    for (;;) {
      SkipBlanks();
      if (pos_ >= text_.size()) break;
      if (text_[pos_] == ')') {
        ++pos_;
        break;
      }
      Value arg = Expression(depth + 1);
      if (arg.IsEmpty()) return Value();
      args.push_back(std::move(arg));
    }
    Value input;
    if (args.size() == 1)
      input = args.front();
    else if (args.size() > 1)
      input = MakeValueArray(std::move(args));
    Value output;
    try {
      op->Convert(input, output);
    } catch (const ConversionError&) {
      return Value();
    }
    return output;
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  void SkipBlanks() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
  }

  std::string_view NextToken() {
    SkipBlanks();
    if (pos_ >= text_.size()) return {};
    const std::size_t start = pos_;
    if (text_[pos_] == '(' || text_[pos_] == ')') return text_.substr(pos_++, 1);
    while (pos_ < text_.size() && !IsBlank(text_[pos_]) && text_[pos_] != '(' && text_[pos_] != ')')
      ++pos_;
    return text_.substr(start, pos_ - start);
  }

  // "paramN": element N-1 of the arguments; anything else (a bad number, an index out of
  // range, another word) has no value.
  Value Operand(std::string_view token) const {
    constexpr std::string_view kParam = "param";
    if (token.size() <= kParam.size()) return Value();
    for (std::size_t i = 0; i < kParam.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(token[i])) != kParam[i]) return Value();
    int64_t number = 0;
    if (!ParseIntegerText(token.substr(kParam.size()), number)) return Value();
    if (number < 1 || number > static_cast<int64_t>(arguments_.size())) return Value();
    return arguments_[static_cast<std::size_t>(number - 1)];
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  const std::vector<Value>& arguments_;
  const std::function<RefPtr<IUIDataConverter>(std::string_view)>& findOperator_;
};

}  // namespace

Value EvaluatePrefixExpression(std::string_view expression, const std::vector<Value>& arguments,
                               const std::function<RefPtr<IUIDataConverter>(std::string_view)>& findOperator) {
  PrefixEvaluator evaluator(expression, arguments, findOperator);
  return evaluator.Expression(0);
}

void TPrefixOperator::Initialize() {
  TConverterListOperator::Initialize();
  typeName_ = "PrefixOperator";
  AddParam("Expression", Value(std::string()), kParamPersistable);
}

void TPrefixOperator::Convert(const Value& value, Value& result) {
  const std::string expression = AnsiParam("Expression");
  if (expression.empty()) return;
  std::vector<Value> arguments;
  if (RefPtr<TValueArray> list = ValueArrayOf(value)) arguments = list->Items();
  Value output = EvaluatePrefixExpression(
      expression, arguments, [this](std::string_view name) -> RefPtr<IUIDataConverter> {
        if (name.empty() || name == "(" || name == ")") return nullptr;
        return FindChild(name).Query<IUIDataConverter>();
      });
  if (!output.IsEmpty()) result = std::move(output);
}

}  // namespace cadrelle

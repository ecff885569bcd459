#pragma once
// The value converters of the configuration upgrade: Boolean tests, operators over several
// values, a mapping and the converters that run converters of their own. Each is a data
// converter of the UI framework, created by its stored type name from the converter
// document (docs/config-upgrade.md).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/text/string_lists.h"
#include "ui/core/converters/converter.h"

namespace cadrelle {

// "YesNoToBoolean": whether the value's text equals ValueToCheck ("yes"), case ignored.
class TYesNoToBoolean : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
};

// Converters that fold an argument list (model/options/upgrade/value_array.h) element by
// element into an accumulator; any value that is no list gives no result.
class TMultiArgConverter : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  virtual void Combine(int index, const Value& element) = 0;
  Value accumulator_;
};

// "OrOperator" / "AndOperator": whether any / every element's text equals ValueToCheck
// ("yes"), case ignored.
class TOrOperator : public TMultiArgConverter {
 protected:
  void Initialize() override;
  void Combine(int index, const Value& element) override;
};

class TAndOperator : public TMultiArgConverter {
 protected:
  void Initialize() override;
  void Combine(int index, const Value& element) override;
};

// "WinSizeOperator": the first two elements joined by SizeSeparator ("x"); later ones ignored.
class TWinSizeOperator : public TMultiArgConverter {
 protected:
  void Initialize() override;
  void Combine(int index, const Value& element) override;
};

// "NegAndShift": Shift (100) minus the value as an integer; a text that is no number counts 0.
class TNegAndShiftConverter : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
};

// Base of the converters whose content items are converters of their own (element tag
// "converter").
class TConverterListOperator : public TUIDataConverter {
 protected:
  void Initialize() override;
  std::vector<RefPtr<IUIDataConverter>> ChildConverters();
};

// "CaseOperator": every child converts the value into the same result; the last that writes
// wins.
class TCaseOperator : public TConverterListOperator {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
};

// "SequenceOperator": the children in turn, each converting what the one before produced; a
// child that writes nothing passes the value on unchanged.
class TSequenceOperator : public TConverterListOperator {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
};

// "OldHotkeyConverter": ConvertMode "exclude_disabled" gives the hot key's code text without
// its "Off" flag, "is_enabled" whether the flag is clear; other modes write nothing.
class TOldHotkeyConverter : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
};

// "ValueMapper": the value's text looked up in ValuesMapping ("key=value;..."; brace-aware,
// keys without case, first match wins); nothing when the key is absent.
class TValueMapper : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;

 private:
  // The rows of the ValuesMapping last split, and the value they were split from: a rule runs
  // its converter once for every item of a list, and the mapping seldom changes between.
  Value splitFrom_;
  bool split_ = false;
  TTwoArrayOfString rows_;
};

// Evaluates a prefix expression ("(op arg ...)", "paramN" for element N of the argument list)
// whose operators are the child converters, named by the expression.
class TPrefixOperator : public TConverterListOperator {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
};

// A prefix expression over the argument list; operators are looked up by name. Unassigned
// when an operand is missing, an operator is unknown or nesting passes kMaxPrefixDepth.
inline constexpr int kMaxPrefixDepth = 64;
Value EvaluatePrefixExpression(std::string_view expression, const std::vector<Value>& arguments,
                               const std::function<RefPtr<IUIDataConverter>(std::string_view)>& findOperator);

}  // namespace cadrelle

#pragma once
// Converters that test, pick or compute a value without looking at any other node: equality
// tests, a fixed value, arithmetic, bit masks, zoom labels, token lists, param presence and
// the Windows version range.
#include "ui/core/converters/converter.h"

namespace cadrelle {

// "if_equal": ValueToSet when the value equals ValueToCheck (the param change rule), else
// ValueToSetElse when present, else unchanged.
class TUIIfEqual : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
};

// "if_unequal": ValueToSet when the value differs from ValueToCheck, else unchanged.
class TUIIfUnequal : public TUIIfEqual {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
};

// "uncond_set": always ValueToSet (the empty value when absent).
class TUIUncondSet : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
};

// "alter_source": Operation "+", "0+", "*", "/", "neg", "rev", "not" with the operand Value,
// by the automation arithmetic (two texts joined by "+" concatenate).
class TUIAlterSource : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
};

// "bittest": (value AND BitMask) = BitMask.
class TUIBitTest : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
};

// "bitset": the starting value with BitMask set (after ClearMask cleared) for a true value, or
// BitMask cleared for a false one.
class TUIBitSet : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
};

// "scale": a zoom label, "x" n for n > 0, "1/" (2 - n) otherwise.
class TUIScale : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
};

// "token_filter": whether the value is one of the ";"-separated tokens of ValueToCheck
// ("accept"), or is none of them (any other FilteringMode).
class TUITokenFilter : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
};

// "has_param" and "has_not_param": whether the node given as value has the param ParamName.
class TUIHasParam : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
  virtual bool Expected() const { return true; }
};

class TUIHasNotParam : public TUIHasParam {
 protected:
  void Initialize() override;
  bool Expected() const override { return false; }
};

// "os_version_check": whether the running Windows version lies in the range; the value is
// ignored.
class TUIOSVersionCheck : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
};

// The automation "+" of two values: texts concatenate, numbers add (integers while they fit).
Value AddValues(const Value& a, const Value& b);

}  // namespace cadrelle

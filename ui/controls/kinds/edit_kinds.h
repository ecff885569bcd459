#pragma once
// The text edits: "edit" writes the typed value into "Caption" while the user types, filtered
// by its input mode (free text, integers, floating point, file path, file name, path with
// wildcards, object-model name); "incrementalsearchedit" writes 250 ms after the last key and
// shows or hides the search page through two commands.
#include <cstdint>

#include "ui/controls/ui_control.h"
#include "ui/core/dataflow/dataflow_interfaces.h"
#include "ui/widgets/balloon_tip.h"
#include "ui/widgets/edit_box.h"

namespace cadrelle {

enum class EditMode : std::uint8_t {
  FreeText,
  Integers,
  FloatingPoint,
  FilePath,
  FileName,
  FilePathWithWildcards,
  ObjectModelName
};

class TUIEditControl : public TUIControl {
 public:
  EditMode Mode() const noexcept { return editMode_; }

 protected:
  void Initialize() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override;
  void ResetDisplayedValue() override;
  void RefreshDisplayedValue() override { PushParam("Caption"); }
  void ScaleControl(int numerator, int denominator) override;
  void DestroyControl() override;

  // The user changed the text.
  virtual void EditChanged();
  // Before a typed character reaches the edit; may replace it (0 drops it).
  virtual void FilterKey(wchar_t& key);

  widgets::EditBox* Edit() const noexcept { return dynamic_cast<widgets::EditBox*>(ExistingControl()); }
  // The edit's own write-back (the search edit runs it when its timer fires).
  void WriteText();

 private:
  // Shows the text without writing it back.
  void ShowText(const std::wstring& text);
  std::wstring NumberText(const Value& value) const;
  // After the text was written: a name the model refused (another item's of its list, in any
  // case, or none) is said in a tip at the edit while the user types on.
  void TellRefusedName(const std::wstring& typed);
  // A number the setting cannot hold (out of the 32-bit range, or no finite number) is written
  // nowhere and said in the same tip; the setting keeps its value.
  void TellRefusedNumber();
  // The user left the edit: a refused name gives way to the name the item kept.
  void DropRefusedName();

  widgets::BalloonTip refusalTip_;
  // The writer whose target refused the text the tip speaks of (not a rename).
  RefPtr<IUIDataflow> refusedWriter_;
  EditMode editMode_ = EditMode::FreeText;
  bool negativeAllowed_ = false;
  bool writingBack_ = false;
};

class TUIIncrementalSearchEditControl : public TUIEditControl {
 protected:
  void Initialize() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void DestroyControl() override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  void EditChanged() override;
  void FilterKey(wchar_t& key) override;

 private:
  void TimerFired();
  RefPtr<IUICommand> showSearchPage_;
  RefPtr<IUICommand> hideSearchPage_;
};

// The edit's timer that ends a burst of typing.
inline constexpr UINT_PTR kSearchTimerId = 1;
inline constexpr UINT kSearchDelayMs = 250;

}  // namespace cadrelle

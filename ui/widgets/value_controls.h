#pragma once
// The common controls that hold a number or a choice: a track bar, an up-down (with a buddy
// window it keeps in step) and a combo box. Changes the program makes fire nothing; the
// user's fire OnChange (OnClick for the up-down).
#include <string>
#include <vector>

#include "ui/widgets/win_widget.h"

namespace cadrelle::widgets {

class TrackBar : public WinWidget {
 public:
  TrackBar();
  int Min() const noexcept { return min_; }
  int Max() const noexcept { return max_; }
  void SetRange(int min, int max);
  int Position() const;
  void SetPosition(int value);
  int Frequency() const noexcept { return frequency_; }
  void SetFrequency(int value);
  int ThumbLength() const noexcept { return thumbLength_; }
  void SetThumbLength(int value);
  EventSlot<TrackBar&> OnChange;

 protected:
  void CreateParams(WindowParams& params) override;
  void HandleCreated() override;
  bool ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  int min_ = 0, max_ = 10, position_ = 0, frequency_ = 1, thumbLength_ = 20;
};

class UpDown : public WinWidget {
 public:
  UpDown();
  int Min() const noexcept { return min_; }
  int Max() const noexcept { return max_; }
  void SetRange(int min, int max);
  int Position() const;
  void SetPosition(int value);
  bool Horizontal() const noexcept { return horizontal_; }
  void SetHorizontal(bool value);
  bool Wrap() const noexcept { return wrap_; }
  void SetWrap(bool value);
  int Increment() const noexcept { return increment_; }
  void SetIncrement(int value);
  // The buddy window the up-down sits beside and writes its position into (null: none).
  WinWidget* Associate() const noexcept { return associate_; }
  void SetAssociate(WinWidget* buddy);
  EventSlot<UpDown&> OnClick;

 protected:
  void CreateParams(WindowParams& params) override;
  void HandleCreated() override;
  bool ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void Recreate();
  int min_ = 0, max_ = 100, position_ = 0, increment_ = 1;
  bool horizontal_ = false, wrap_ = false;
  WinWidget* associate_ = nullptr;
};

class ComboBox : public WinWidget {
 public:
  ComboBox();
  // "csDropDownList" (a choice only) or "csDropDown" (an edit with a list).
  bool DropDownList() const noexcept { return dropDownList_; }
  void SetDropDownList(bool value);
  bool Sorted() const noexcept { return sorted_; }
  void SetSorted(bool value);
  void ClearItems();
  void AddItem(const std::wstring& text);
  int ItemCount() const noexcept { return static_cast<int>(items_.size()); }
  // The position of the first item of that text (in the order shown), -1 when none.
  int IndexOf(const std::wstring& text) const;
  int ItemIndex() const;
  void SetItemIndex(int index);
  std::wstring Text() const;
  void SetText(const std::wstring& text);
  // Rows the open list shows at most.
  int DropDownCount() const noexcept { return dropDownCount_; }
  void SetDropDownCount(int value) noexcept { dropDownCount_ = value; }
  // The system's sizes of the closed combo box; false when it gives none.
  bool Info(COMBOBOXINFO& info);
  EventSlot<ComboBox&> OnChange;
  // The box lost the focus.
  EventSlot<ComboBox&> OnExit;

 protected:
  void CreateParams(WindowParams& params) override;
  void HandleCreated() override;
  bool ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void Recreate();
  void SizeDropDown();
  bool dropDownList_ = true, sorted_ = false;
  int dropDownCount_ = 8;
  std::vector<std::wstring> items_;
  int itemIndex_ = -1;
};

}  // namespace cadrelle::widgets

#pragma once
// A cell of the list control ("ListViewItemCell"): in a column definition the template of
// that column's cells; derived from it, a live cell of one row, bound to a param of the row's
// element (or of the object SourceObject finds from it) through its converter, rewriting the
// row's text in its column whenever that param changes. LanguageAware cells also follow a
// language switch.
#include "ui/controls/lists/list_view_interfaces.h"
#include "foundation/objectmodel/bom_object.h"

namespace cadrelle {

class TUILVCell : public TBOMObject, public virtual IUIElementSession, public virtual IUILVCell {
 public:
  // --- IUILVCell ---
  void Bind(IUILVItem* row, int column, IUIElement* element) override;
  void Unbind() override;
  std::wstring TextFor(IUIElement* element) override;
  // --- IUIElementSession ---
  void SessionParamChanged(std::string_view name, const Value& value) override;

 protected:
  void Initialize() override;

 private:
  // The converter the cell uses: its child "converter", made a direct copy when it has none.
  RefPtr<IUIDataConverter> TakeConverter();

  IUILVItem* row_ = nullptr;  // the row object that owns the cell, not counted
  int column_ = -1;
  RefPtr<IUIElement> source_;
  RefPtr<IUIElement> languages_;
  RefPtr<IUIDataConverter> converter_;
};

}  // namespace cadrelle

#pragma once
// "TImportForm", the form of "-import <file> [<target>]": it lists the window rules of another
// rules file (one this or another installation saved) and, on OK, adds them all to the rules of
// the tree it is given, each under a name no rule has yet (its own, else with a number); Cancel
// adds nothing. The run routine then writes the rules to the target (config/app/run_routine.h).
#include <string>
#include <vector>

#include "foundation/objectmodel/bom_interfaces.h"
#include "ui/widgets/button.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/forms/small_form.h"
#include "ui/widgets/frame.h"
#include "ui/widgets/item_list_view.h"
#include "ui/widgets/text_label.h"

namespace cadrelle::config {

class TImportForm : public widgets::TSmallForm {
 public:
  explicit TImportForm(HWND parentWindow);

  // Reads the rules of the source file for the tree's rules ("/BL/window_rules"); a file that
  // does not read, or holds no rules, is said in the list and OK stays disabled.
  void SetImport(RefPtr<IBOMObject> root, const std::wstring& productName, const std::wstring& sourcePath);
  // The names the rules were added under (after OK).
  const std::vector<std::string>& Imported() const noexcept { return imported_; }

  widgets::ItemListView& Rules() noexcept { return rules_; }
  widgets::Button& OkButton() noexcept { return okButton_; }
  widgets::Button& CancelButton() noexcept { return cancelButton_; }

 protected:
  void FitToTexts() override;

 private:
  void Import();

  widgets::Frame mainPanel_, commandPanel_;
  widgets::Label infoLabel_, fileLabel_;
  widgets::EditBox fileEdit_;
  widgets::ItemListView rules_;
  widgets::Button okButton_, cancelButton_;
  RefPtr<IBOMObject> root_;
  RefPtr<IBOMObject> source_;
  std::vector<std::string> imported_;
};

// Registers "TImportForm" (a second call does nothing).
void RegisterImportForm();

}  // namespace cadrelle::config

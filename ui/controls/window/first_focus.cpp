#include "ui/controls/window/first_focus.h"

#include "ui/widgets/tree_view.h"
#include "ui/widgets/xp_bar.h"

namespace cadrelle {
namespace first_focus {

bool CanTakeFocus(HWND window) { return ::IsWindowVisible(window) && ::IsWindowEnabled(window); }

struct Search {
  HWND found = nullptr;
};

BOOL CALLBACK FindTree(HWND child, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  if (!dynamic_cast<widgets::TreeView*>(widgets::WinWidget::FromHandle(child)) || !CanTakeFocus(child)) return TRUE;
  search->found = child;
  return FALSE;
}

BOOL CALLBACK FindBar(HWND child, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  auto* bar = dynamic_cast<widgets::XPBar*>(widgets::WinWidget::FromHandle(child));
  if (!bar || !bar->Selected() || !::GetWindow(child, GW_CHILD)) return TRUE;
  if (bar->Collapsed()) {
    search->found = child;
  } else {
    ::EnumChildWindows(child, &FindTree, param);
  }
  return FALSE;
}

}  // namespace first_focus

HWND FirstActivationFocus(HWND form) {
  first_focus::Search search;
  if (form) ::EnumChildWindows(form, &first_focus::FindBar, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace cadrelle

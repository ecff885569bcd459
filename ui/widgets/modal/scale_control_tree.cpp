#include "ui/widgets/modal/scale_control_tree.h"

#include "ui/widgets/form.h"

namespace cadrelle::widgets {

namespace scale_control_tree {

void DisableTree(WinWidget& container) {
  container.DisableAlign();
  for (Widget* child : container.Children())
    if (auto* windowed = dynamic_cast<WinWidget*>(child)) DisableTree(*windowed);
}

void DropReferences(Widget& widget) {
  widget.SetAnchorReference({});
  if (auto* container = dynamic_cast<WinWidget*>(&widget))
    for (Widget* child : container->Children()) DropReferences(*child);
}

// Children before their parent, each level from its last child to its first.
void EnableTree(WinWidget& container) {
  const auto& children = container.Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (auto* windowed = dynamic_cast<WinWidget*>(*it)) EnableTree(*windowed);
  container.EnableAlign();
}

void TakeReferences(WinWidget& container) {
  const SIZE client{container.ClientWidth(), container.ClientHeight()};
  for (Widget* child : container.Children()) {
    child->SetAnchorReference(client);
    if (auto* windowed = dynamic_cast<WinWidget*>(child)) TakeReferences(*windowed);
  }
}

}  // namespace scale_control_tree

void ScaleControlTree(Form& form, int m, int d) {
  using namespace scale_control_tree;
  if (m == d || d == 0) return;
  DisableTree(form);
  form.ChangeScale(m, d);
  DropReferences(form);
  EnableTree(form);
  TakeReferences(form);
}

}  // namespace cadrelle::widgets

#pragma once
// Rescales a form and every widget in it by m / d for a change of DPI: alignment held while
// the sizes change, the anchors' reference sizes dropped so that the new places are not
// taken as moves, then alignment again (children before parents) and the references taken
// anew from the parents' client sizes.
namespace cadrelle::widgets {

class Form;

void ScaleControlTree(Form& form, int m, int d);

}  // namespace cadrelle::widgets

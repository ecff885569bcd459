#include "hookengine/subclass/subclass_atoms.h"

#include "support/os/product_names.h"

namespace cadrelle::hook {

const SubclassAtoms& AddSubclassingAtoms() {
  static const SubclassAtoms atoms{::GlobalAddAtomW(kThunkAtomName), ::GlobalAddAtomW(kRehookedAtomName)};
  return atoms;
}

}  // namespace cadrelle::hook

#include "foundation/tests/bom_test_support.h"

#include <mutex>

namespace cadrelle::testing {

void EnsureObjectModelClasses() {
  static std::once_flag once;
  std::call_once(once, [] { RegisterObjectModelClasses(ObjectModelHost::Config); });
}

}  // namespace cadrelle::testing

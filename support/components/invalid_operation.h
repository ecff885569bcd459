#pragma once
// Raised when a component is asked for something its state does not allow (an image of the
// wrong size, an index outside an image list).
#include <stdexcept>

namespace cadrelle {

class EInvalidOperation : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace cadrelle

#pragma once
// The error of a misused menu tree: an index outside the sub-items, an item inserted twice, a
// group order broken, or no more command ids or menu handles.
#include <stdexcept>

namespace cadrelle {

class EMenuError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr char kMenuIndexError[] = "Menu index out of range";
inline constexpr char kMenuReinsertedError[] = "Menu inserted twice";
inline constexpr char kMenuNotFoundError[] = "Sub-menu is not in menu";
inline constexpr char kGroupIndexTooLowError[] = "GroupIndex cannot be less than a previous menu item's GroupIndex";
inline constexpr char kOutOfResourcesError[] = "Out of system resources";

}  // namespace cadrelle

#pragma once
// A window message as the menu dispatch sees it: the owner window's procedure hands it over and
// returns Result.
#include <windows.h>

namespace cadrelle {

struct MenuMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

}  // namespace cadrelle

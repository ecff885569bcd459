#include "config/app/process_values.h"

namespace cadrelle::config {
namespace {

std::wstring& Context() {
  static std::wstring context;
  return context;
}

}  // namespace

const std::wstring& StartUIContext() { return Context(); }
void SetStartUIContext(std::wstring context) { Context() = std::move(context); }

}  // namespace cadrelle::config

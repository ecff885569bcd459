#include "model/rules/model_message_box.h"

#include <windows.h>

#include <atomic>

namespace cadrelle {

namespace {

int SystemMessageBox(const std::wstring& text, const std::wstring& caption, unsigned type) {
  return ::MessageBoxW(nullptr, text.c_str(), caption.c_str(), type);
}

std::atomic<ModelMessageBoxFunction> g_messageBox{&SystemMessageBox};

}  // namespace

ModelMessageBoxFunction SetModelMessageBox(ModelMessageBoxFunction function) noexcept {
  return g_messageBox.exchange(function ? function : &SystemMessageBox);
}

int ShowModelMessageBox(const std::wstring& text, const std::wstring& caption, unsigned type) {
  return ShowModelMessageBox(nullptr, text, caption, type);
}

int ShowModelMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type) {
  const ModelMessageBoxFunction function = g_messageBox.load();
  if (function == &SystemMessageBox) return ::MessageBoxW(owner, text.c_str(), caption.c_str(), type);
  return function(text, caption, type);
}

}  // namespace cadrelle

#pragma once
// Form classes registered by class name, so that commands start a form named in a UI
// description document. Names compare without regard to case; registering a name twice is an
// error.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace cadrelle::widgets {

class Form;

// Makes a form owned by the window (its WndParent).
using FormFactory = std::function<std::unique_ptr<Form>(HWND parentWindow)>;

void RegisterFormClass(std::wstring_view className, FormFactory factory);
bool IsFormClassRegistered(std::wstring_view className);
// Null when no class of the name is registered.
std::unique_ptr<Form> CreateFormByClassName(std::wstring_view className, HWND parentWindow);
// Forgets every class (tests start from a clean registry).
void ClearFormClasses();

template <typename T>
void RegisterFormClass(std::wstring_view className) {
  RegisterFormClass(className, [](HWND parent) -> std::unique_ptr<Form> { return std::make_unique<T>(parent); });
}

}  // namespace cadrelle::widgets

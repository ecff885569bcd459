#pragma once
// Process-wide values of the configuration program that outlive a pass of the run routine:
// the UI context given with "-ui_context", handed to the UI root when the application runs.
// (The program folder is ProgramFolder(), the configuration folder ConfigFolder(), the
// translation mode IsTranslationMode().)
#include <string>

namespace cadrelle::config {

const std::wstring& StartUIContext();
void SetStartUIContext(std::wstring context);

}  // namespace cadrelle::config

#pragma once
// The window record that rules are matched against, filled from a live window of any
// process, and its packed form. The hook libraries pack it and send it to the center and the
// configuration program; both programs read it back with the same code.
#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace cadrelle {

// Texts are ANSI (system code page) in both builds, as the packed form carries them.
struct TWindowInfo {
  HWND Wnd = nullptr;
  // Full path of the executable of the window's process; "\" in front when it has no
  // folder part; upper case when the filler was asked for it (file-name tests).
  std::string FileName;
  // Normalised class name, with " - " and the application user model id for an application
  // frame window that has one.
  std::string WindowClass;
  std::string WindowCaption;
};

// Fills every field for a live window; a window that is gone gives empty texts. The caption
// is read with a 100 ms time-out for each message sent to the window.
void FillWindowInfo(HWND window, bool upperCaseFileName, TWindowInfo& info);
// The same with the file name already known (a caller that matches many windows of one
// process reads its path once): the handle, the class and the caption are read.
void FillWindowInfoWithFileName(HWND window, std::string fileName, TWindowInfo& info);

// Four packed fields: the handle as a 4-byte integer (its low 32 bits, in both builds), then
// FileName, WindowClass and WindowCaption as ANSI bytes.
std::string PackWindowInfo(const TWindowInfo& info);

// Reads one record at the 0-based byte position and moves the position past every field read
// (also past the fields read before a failure). On failure (data too short, an integer field
// whose length is not 4) the record is cleared and the result is false. A handle read from the
// packed form is sign-extended (HandleFromPacked), so that a 64-bit reader names the window.
bool UnpackWindowInfo(std::string_view data, std::size_t& position, TWindowInfo& info);
bool UnpackWindowInfoFromStart(std::string_view data, TWindowInfo& info);

// The ANSI text upper-cased by the system's locale rules (CharUpperBuffA).
std::string UpperCaseAnsi(std::string_view text);

}  // namespace cadrelle

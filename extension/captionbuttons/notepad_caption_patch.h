#pragma once
// notepad.exe of recent Windows 10 builds sets its caption again and again with the same text,
// and each time the frame flickers over the caption buttons. In that host the library puts a
// hook into notepad's import slot of user32's SetWindowTextW that skips a call whose text the
// window already has (answering success). The slot is put back when the library drops its
// work (the center went or asked it to unload) and at unload, so the library can leave while
// the program keeps setting captions; calls through the hook count in the busy counter.
#include <windows.h>

namespace cadrelle::hook {

// Installs the hook when the host is notepad.exe on Windows 10 above build 18361; once.
void InstallNotepadCaptionPatch() noexcept;
// Puts the saved import back (nothing when not installed).
void RemoveNotepadCaptionPatch() noexcept;
bool NotepadCaptionPatchInstalled() noexcept;

// The hook's decision, for tests: whether a call with that text is skipped for the window.
bool SkipsSameCaption(HWND window, const wchar_t* text);

}  // namespace cadrelle::hook

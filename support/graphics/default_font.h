#pragma once
// The program's default font for new fonts: a face (empty: the system's message font) and a
// size in points (8 unless the user's options say otherwise), which is also the UI font size
// the documents' sizes are scaled by. Main thread only.
#include <string>

namespace cadrelle {

inline constexpr int kStandardFontSize = 8;
// Longer faces are cut: a LOGFONT holds 31 characters and the terminator.
inline constexpr std::size_t kMaxFontFaceLength = 31;

const std::wstring& DefaultFontName() noexcept;
void SetDefaultFontName(std::wstring name);
int DefaultFontSize() noexcept;
// 0 or less restores the standard size.
void SetDefaultFontSize(int points) noexcept;

}  // namespace cadrelle

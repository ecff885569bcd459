#pragma once
// Packed-value readers and writers the center needs beyond the shared ones of
// support/text/packed_values.h. Positions are 0-based byte offsets, as there; on success a
// reader moves the position past the field, on failure it leaves it unchanged.
#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace cadrelle {

// An integer field whose low byte is the value.
bool UnpackBoolean(std::string_view packed, std::size_t& pos, bool& value) noexcept;
// A field read as UTF-16 (field length / 2 characters).
bool UnpackWideString(std::string_view packed, std::size_t& pos, std::wstring& value);
// A field whose length must equal `size`, copied into `buffer`.
bool UnpackFixed(std::string_view packed, std::size_t& pos, void* buffer, std::size_t size) noexcept;
bool UnpackRect(std::string_view packed, std::size_t& pos, RECT& rect) noexcept;
// The 4-byte field at the start as a window handle (sign-extended: HandleFromPacked); false
// when there is none.
bool UnpackFirstWindow(std::string_view packed, HWND& window) noexcept;
// The packed list of the two texts in order.
std::string PackStringPair(std::string_view first, std::string_view second);

}  // namespace cadrelle

#include "support/messenger/wire_format.h"

#include <cstring>
#include <cwchar>

#include "support/os/product_names.h"
#include "support/os/version_flags.h"
#include "support/text/packed_values.h"
#include "support/win/unique_handle.h"

namespace cadrelle::messenger {

const wchar_t* ServerWindowClass(ServerInstance instance) noexcept {
  return instance == ServerInstance::kShell ? kShellServerWindowClass : kServerWindowClass;
}

UINT HandshakeMessage() noexcept {
  static const UINT message = ::RegisterWindowMessageW(kHandshakeMessageName);
  return message;
}

ATOM WindowProcessAtom() noexcept {
  // Added once per process and never deleted: other programs read it from foreign windows.
  static const ATOM atom = ::GlobalAddAtomW(kWindowProcessAtomName);
  return atom;
}

std::string PackRequestBody(std::string_view receiver, std::int32_t code, std::string_view data,
                            std::uint32_t senderProcessId) {
  return PackValues({receiver, code, data, senderProcessId});
}

std::string PackRequest(std::int32_t id, std::string_view body) {
  std::string frame = PackInteger(id);
  frame.append(body);
  return frame;
}

std::string PackReply(std::int32_t id, std::string_view result) {
  return PackValues({id, result});
}

std::string PackCommand(std::uint32_t receiverWindow, std::string_view receiver,
                        std::int32_t code, std::string_view data) {
  return PackValues({kNoRequestId, receiverWindow, receiver, code, data});
}

RequestFrame ReadRequest(std::string_view bytes) {
  RequestFrame frame;
  std::size_t pos = 0;
  if (!UnpackInteger(bytes, pos, frame.id)) return frame;
  frame.idRead = true;
  frame.complete = UnpackAnsiString(bytes, pos, frame.receiver) &&
                   UnpackInteger(bytes, pos, frame.code) &&
                   UnpackAnsiString(bytes, pos, frame.data) &&
                   UnpackCardinal(bytes, pos, frame.senderProcessId);
  return frame;
}

std::optional<ReplyFrame> ReadReply(std::string_view bytes) {
  ReplyFrame frame;
  std::size_t pos = 0;
  if (!UnpackInteger(bytes, pos, frame.id) || !UnpackAnsiString(bytes, pos, frame.result))
    return std::nullopt;
  return frame;
}

std::optional<CommandFrame> ReadCommand(std::string_view bytes) {
  CommandFrame frame;
  std::size_t pos = 0;
  if (!UnpackInteger(bytes, pos, frame.id) || !UnpackCardinal(bytes, pos, frame.receiverWindow) ||
      !UnpackAnsiString(bytes, pos, frame.receiver) || !UnpackInteger(bytes, pos, frame.code) ||
      !UnpackAnsiString(bytes, pos, frame.data))
    return std::nullopt;
  return frame;
}

std::optional<std::int32_t> ReadFirstId(std::string_view bytes) {
  std::size_t pos = 0;
  std::int32_t id = 0;
  if (!UnpackInteger(bytes, pos, id)) return std::nullopt;
  return id;
}

std::string CopyDataBytes(LPARAM lParam) {
  const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  if (!cds || !cds->lpData || cds->cbData == 0) return {};
  return std::string(static_cast<const char*>(cds->lpData), cds->cbData);
}

bool SendCopyData(HWND target, WPARAM wParam, ULONG_PTR code, std::string_view data,
                  UINT timeoutMs, LRESULT* answer, UINT flags) noexcept {
  COPYDATASTRUCT cds{};
  cds.dwData = code;
  cds.cbData = static_cast<DWORD>(data.size());
  cds.lpData = const_cast<char*>(data.data());
  DWORD_PTR result = 0;
  if (!::SendMessageTimeoutW(target, WM_COPYDATA, wParam, reinterpret_cast<LPARAM>(&cds),
                             flags, timeoutMs, &result))
    return false;
  if (answer) *answer = static_cast<LRESULT>(result);
  return true;
}

DWORD AddressedProcessOf(HWND window) noexcept {
  DWORD pid = 0;
  if (!window || !::GetWindowThreadProcessId(window, &pid)) return 0;
  if (const ATOM atom = WindowProcessAtom()) {
    if (HANDLE named = ::GetPropW(window, MAKEINTATOM(atom)))
      pid = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(named));
  }
  return pid;
}

DWORD SingleInstanceOwner(const wchar_t* instanceName) noexcept {
  std::wstring name = L"Local\\";
  name += instanceName;
  win::Handle section(::OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str()));
  if (!section) return 0;
  win::MappedView view(::MapViewOfFile(section.get(), FILE_MAP_READ, 0, 0, 16));
  if (!view) return 0;
  DWORD owner = 0;
  std::memcpy(&owner, view.get(), sizeof(owner));
  return owner;
}

bool IsTrustedServerWindow(HWND window, ServerInstance instance) noexcept {
  if (!window || !::IsWindow(window)) return false;
  wchar_t className[64] = {};
  if (!::GetClassNameW(window, className, 64) ||
      std::wcscmp(className, ServerWindowClass(instance)) != 0)
    return false;
  if (instance != ServerInstance::kMain) return true;
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  return pid != 0 && pid == SingleInstanceOwner(kCenterInstanceName);
}

HWND FindServerWindow(ServerInstance instance) noexcept {
  HWND candidate = nullptr;
  // Bounded: a desktop has far fewer message-only windows of one class.
  for (int i = 0; i < 64; ++i) {
    candidate = ::FindWindowExW(HWND_MESSAGE, candidate, ServerWindowClass(instance), nullptr);
    if (!candidate) return nullptr;
    if (IsTrustedServerWindow(candidate, instance)) return candidate;
  }
  return nullptr;
}

void AllowMessengerMessages(HWND window) noexcept {
  using FilterEx = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
  using FilterProcess = BOOL(WINAPI*)(UINT, DWORD);
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  if (!user32) return;
  const UINT handshake = HandshakeMessage();
  if (OSFlags().IsWin7OrGreater) {
    static const auto filterEx = reinterpret_cast<FilterEx>(
        reinterpret_cast<void*>(::GetProcAddress(user32, "ChangeWindowMessageFilterEx")));
    if (!filterEx || !window) return;
    filterEx(window, WM_COPYDATA, 1 /* MSGFLT_ALLOW */, nullptr);
    if (handshake) filterEx(window, handshake, 1, nullptr);
  } else if (OSFlags().IsWinVista) {
    static const auto filter = reinterpret_cast<FilterProcess>(
        reinterpret_cast<void*>(::GetProcAddress(user32, "ChangeWindowMessageFilter")));
    if (!filter) return;
    filter(WM_COPYDATA, 1 /* MSGFLT_ADD */);
    if (handshake) filter(handshake, 1);
  }
}

}  // namespace cadrelle::messenger

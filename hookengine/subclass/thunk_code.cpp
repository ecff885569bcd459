#include "hookengine/subclass/thunk_code.h"

#include <cstring>

#include "hookengine/storage/process_storage.h"

namespace cadrelle::hook::thunks {
namespace {

constexpr std::uint32_t kCounterPlaceholder = 0x12345678;
constexpr std::uint32_t kCounterPlaceholder2 = 0x22345678;
constexpr std::uint32_t kIsBadReadPtrPlaceholder = 0x32345678;

#if CADRELLE_BITS == 64
// Entered by the thunk's "call rax", so the return address on the stack points at the thunk's
// method fields. It pops that address and from then on is an ordinary window procedure that
// returns straight to the window procedure's caller.
constexpr std::uint8_t kDispatcher[] = {
    0x41, 0x5A,                                      // pop r10            ; r10 = &fields
    0x53, 0x56, 0x57,                                // push rbx, rsi, rdi
    0x48, 0x83, 0xEC, 0x40,                          // sub rsp, 40h       ; shadow + record
    0x4C, 0x89, 0xD3,                                // mov rbx, r10
    0x48, 0x89, 0xCE,                                // mov rsi, rcx       ; window
    0x89, 0xD0,                                      // mov eax, edx
    0x48, 0x89, 0x44, 0x24, 0x20,                    // mov [rsp+20h], rax ; Msg
    0x4C, 0x89, 0x44, 0x24, 0x28,                    // mov [rsp+28h], r8  ; WParam
    0x4C, 0x89, 0x4C, 0x24, 0x30,                    // mov [rsp+30h], r9  ; LParam
    0x48, 0xC7, 0x44, 0x24, 0x38, 0, 0, 0, 0,        // mov qword [rsp+38h], 0 ; Result
    0x48, 0xBF, 0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0,  // mov rdi, busy counter
    0x48, 0x8B, 0x4B, 0x08,                          // mov rcx, [rbx+8]   ; object
    0xBA, 0x08, 0x00, 0x00, 0x00,                    // mov edx, 8
    0x48, 0xB8, 0x78, 0x56, 0x34, 0x32, 0, 0, 0, 0,  // mov rax, IsBadReadPtr
    0xFF, 0xD0,                                      // call rax
    0x85, 0xC0,                                      // test eax, eax
    0x75, 0x1D,                                      // jnz bad
    0xF0, 0x48, 0xFF, 0x07,                          // lock inc qword [rdi]
    0x48, 0x8B, 0x4B, 0x08,                          // mov rcx, [rbx+8]   ; object
    0x48, 0x89, 0xF2,                                // mov rdx, rsi       ; window
    0x4C, 0x8D, 0x44, 0x24, 0x20,                    // lea r8, [rsp+20h]  ; &record
    0xFF, 0x13,                                      // call [rbx]         ; method code
    0xF0, 0x48, 0xFF, 0x0F,                          // lock dec qword [rdi]
    0x48, 0x8B, 0x44, 0x24, 0x38,                    // mov rax, [rsp+38h] ; Result
    0xEB, 0x05,                                      // jmp done
    0xB8, 0x01, 0x00, 0x00, 0x00,                    // bad: mov eax, 1
    0x48, 0x83, 0xC4, 0x40,                          // done: add rsp, 40h
    0x5F, 0x5E, 0x5B,                                // pop rdi, rsi, rbx
    0xC3,                                            // ret
};
constexpr std::size_t kImmediateSize = 8;

// Where a forwarder goes, with rax = the procedure to forward to and r11 = CallWindowProcW or A.
// It passes (window, message, wParam, lParam) on as CallWindowProc's five arguments from a frame
// of its own: the fifth goes on the stack above the callee's home area, and a window procedure's
// caller gave room for four arguments only, so the slot above them is the caller's, not ours.
constexpr std::uint8_t kForwardTail[] = {
    0x48, 0x83, 0xEC, 0x38,        // sub rsp, 38h       ; home area, fifth argument, alignment
    0x4C, 0x89, 0x4C, 0x24, 0x20,  // mov [rsp+20h], r9  ; lParam
    0x4D, 0x89, 0xC1,              // mov r9, r8         ; wParam
    0x49, 0x89, 0xD0,              // mov r8, rdx        ; message
    0x48, 0x89, 0xCA,              // mov rdx, rcx       ; window
    0x48, 0x89, 0xC1,              // mov rcx, rax       ; target
    0x41, 0xFF, 0xD3,              // call r11
    0x48, 0x83, 0xC4, 0x38,        // add rsp, 38h
    0xC3,                          // ret
};
static_assert(kForwardTailOffset == kDispatcherOffset + sizeof(kDispatcher));
static_assert(sizeof(kDispatcher) + sizeof(kForwardTail) <= sizeof(DispatcherImage::bytes));
#else
// Entered after the "pop ecx" at page + 4, with ecx = &fields and the window procedure's own
// return address and four arguments on the stack; returns removing them (stdcall).
constexpr std::uint8_t kDispatcher[] = {
    0x55,                          // push ebp
    0x8B, 0xEC,                    // mov ebp, esp
    0x53, 0x56,                    // push ebx, esi
    0x8B, 0xD9,                    // mov ebx, ecx          ; &fields
    0x6A, 0x00,                    // push 0                ; Result
    0xFF, 0x75, 0x14,              // push [ebp+14h]        ; LParam
    0xFF, 0x75, 0x10,              // push [ebp+10h]        ; WParam
    0xFF, 0x75, 0x0C,              // push [ebp+0Ch]        ; Msg
    0x8B, 0xF4,                    // mov esi, esp          ; &record
    0x6A, 0x04,                    // push 4
    0xFF, 0x73, 0x04,              // push [ebx+4]          ; object
    0xB8, 0x78, 0x56, 0x34, 0x32,  // mov eax, IsBadReadPtr
    0xFF, 0xD0,                    // call eax
    0x85, 0xC0,                    // test eax, eax
    0x75, 0x21,                    // jnz bad
    0xB8, 0x78, 0x56, 0x34, 0x12,  // mov eax, busy counter
    0xF0, 0xFF, 0x00,              // lock inc dword [eax]
    0x56,                          // push esi              ; &record
    0xFF, 0x75, 0x08,              // push [ebp+8]          ; window
    0xFF, 0x73, 0x04,              // push [ebx+4]          ; object
    0xFF, 0x13,                    // call [ebx]            ; method code (cdecl)
    0x83, 0xC4, 0x0C,              // add esp, 12
    0xB8, 0x78, 0x56, 0x34, 0x22,  // mov eax, busy counter
    0xF0, 0xFF, 0x08,              // lock dec dword [eax]
    0x8B, 0x46, 0x0C,              // mov eax, [esi+12]     ; Result
    0xEB, 0x05,                    // jmp done
    0xB8, 0x01, 0x00, 0x00, 0x00,  // bad: mov eax, 1
    0x8D, 0x65, 0xF8,              // done: lea esp, [ebp-8]
    0x5E, 0x5B, 0x5D,              // pop esi, ebx, ebp
    0xC2, 0x10, 0x00,              // ret 16
};
constexpr std::size_t kImmediateSize = 4;
#endif
static_assert(sizeof(kDispatcher) <= sizeof(DispatcherImage::bytes));

bool Patch(std::uint8_t* image, std::size_t size, std::uint32_t placeholder, const volatile void* value) {
  auto* at = static_cast<std::uint8_t*>(FindDWordPattern(image, size, placeholder));
  if (!at) return false;
  const void* v = const_cast<const void*>(value);
  std::memcpy(at, &v, kImmediateSize);
  return true;
}

void* ReadPointer(const std::uint8_t* at) {
  void* value;
  std::memcpy(&value, at, sizeof(value));
  return value;
}

void WritePointer(std::uint8_t* at, const void* value) { std::memcpy(at, &value, sizeof(value)); }

std::int32_t Displacement(const std::uint8_t* from, const void* to) {
  return static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(to) - reinterpret_cast<std::uintptr_t>(from));
}

#if CADRELLE_BITS == 64
const std::uint8_t* PageOf(const std::uint8_t* thunk) {
  return reinterpret_cast<const std::uint8_t*>(reinterpret_cast<std::uintptr_t>(thunk) & ~(kPageSize - 1));
}
#endif

}  // namespace

DispatcherImage BuildDispatcher(volatile std::intptr_t* busyCounter, void* isBadReadPtr) {
  DispatcherImage image{};
  std::memcpy(image.bytes, kDispatcher, sizeof(kDispatcher));
  image.size = sizeof(kDispatcher);
#if CADRELLE_BITS == 64
  std::memcpy(image.bytes + image.size, kForwardTail, sizeof(kForwardTail));
  image.size += sizeof(kForwardTail);
#endif
  bool ok = Patch(image.bytes, image.size, kCounterPlaceholder, busyCounter) &&
            Patch(image.bytes, image.size, kIsBadReadPtrPlaceholder, isBadReadPtr);
#if CADRELLE_BITS == 32
  ok = ok && Patch(image.bytes, image.size, kCounterPlaceholder2, busyCounter);
#else
  (void)kCounterPlaceholder2;
#endif
  if (!ok) image.size = 0;
  return image;
}

std::uint8_t* SlotAddress(std::uint8_t* page, std::size_t index) { return page + kFirstSlot + index * kSlotSize; }

std::ptrdiff_t SlotIndexOf(const std::uint8_t* page, const void* address) {
  const auto a = reinterpret_cast<std::uintptr_t>(address);
  const auto first = reinterpret_cast<std::uintptr_t>(page) + kFirstSlot;
  if (a < first) return -1;
  const std::uintptr_t offset = a - first;
  if (offset % kSlotSize != 0 || offset / kSlotSize >= kSlotsPerPage) return -1;
  return static_cast<std::ptrdiff_t>(offset / kSlotSize);
}

ThunkState SlotState(const std::uint8_t* page, std::size_t index) {
  const std::uint8_t byte = page[kStateTableOffset + index / 4];
  return static_cast<ThunkState>((byte >> ((index % 4) * 2)) & 3);
}

void SetSlotState(std::uint8_t* page, std::size_t index, ThunkState state) {
  std::uint8_t& byte = page[kStateTableOffset + index / 4];
  const unsigned shift = (index % 4) * 2;
  byte = static_cast<std::uint8_t>((byte & ~(3u << shift)) | (static_cast<unsigned>(state) << shift));
}

#if CADRELLE_BITS == 64

void WriteCallForm(std::uint8_t* thunk, std::uint8_t* page, void* code, void* object) {
  thunk[0] = 0x48;  // mov rax, dispatcher
  thunk[1] = 0xB8;
  WritePointer(thunk + 2, page + kDispatcherOffset);
  thunk[10] = 0xFF;  // call rax
  thunk[11] = 0xD0;
  WritePointer(thunk + 12, code);
  WritePointer(thunk + 20, object);
}

void WriteForwarderForm(std::uint8_t* thunk, void* target, void* callWindowProc) {
  thunk[0] = 0x48;  // mov rax, target
  thunk[1] = 0xB8;
  WritePointer(thunk + 2, target);
  thunk[10] = 0x49;  // mov r11, CallWindowProc
  thunk[11] = 0xBB;
  WritePointer(thunk + 12, callWindowProc);
  thunk[20] = 0xE9;  // jmp the page's forwarding tail
  const std::int32_t rel = Displacement(thunk + 25, PageOf(thunk) + kForwardTailOffset);
  std::memcpy(thunk + 21, &rel, 4);
  std::memset(thunk + 25, 0xCC, kSlotSize - 25);
}

bool IsCallForm(const std::uint8_t* thunk, const std::uint8_t* page) {
  return thunk[0] == 0x48 && thunk[1] == 0xB8 && thunk[10] == 0xFF && thunk[11] == 0xD0 &&
         ReadPointer(thunk + 2) == page + kDispatcherOffset;
}

bool IsForwarderForm(const std::uint8_t* thunk) {
  if (thunk[0] != 0x48 || thunk[1] != 0xB8 || thunk[10] != 0x49 || thunk[11] != 0xBB || thunk[20] != 0xE9)
    return false;
  std::int32_t rel;
  std::memcpy(&rel, thunk + 21, 4);
  return rel == Displacement(thunk + 25, PageOf(thunk) + kForwardTailOffset);
}

void* ForwarderTarget(const std::uint8_t* thunk) { return ReadPointer(thunk + 2); }

#else

void WriteCallForm(std::uint8_t* thunk, std::uint8_t* page, void* code, void* object) {
  thunk[0] = 0xE8;  // call page + 4
  const std::int32_t rel = Displacement(thunk + 5, page + kPopOffset);
  std::memcpy(thunk + 1, &rel, 4);
  WritePointer(thunk + 5, code);
  WritePointer(thunk + 9, object);
}

void WriteForwarderForm(std::uint8_t* thunk, void* target, void* callWindowProc) {
  thunk[0] = 0xB8;  // mov eax, target
  WritePointer(thunk + 1, target);
  thunk[5] = 0x87;  // xchg eax, [esp] ; target in front of the arguments, return address in eax
  thunk[6] = 0x04;
  thunk[7] = 0x24;
  thunk[8] = 0x50;  // push eax
  thunk[9] = 0xE9;  // jmp CallWindowProc
  const std::int32_t rel = Displacement(thunk + 14, callWindowProc);
  std::memcpy(thunk + 10, &rel, 4);
}

bool IsCallForm(const std::uint8_t* thunk, const std::uint8_t* page) {
  if (thunk[0] != 0xE8) return false;
  std::int32_t rel;
  std::memcpy(&rel, thunk + 1, 4);
  return rel == Displacement(thunk + 5, page + kPopOffset);
}

bool IsForwarderForm(const std::uint8_t* thunk) {
  return thunk[0] == 0xB8 && thunk[5] == 0x87 && thunk[6] == 0x04 && thunk[7] == 0x24 && thunk[8] == 0x50 &&
         thunk[9] == 0xE9;
}

void* ForwarderTarget(const std::uint8_t* thunk) { return ReadPointer(thunk + 1); }

#endif

void* MethodCodeField(const std::uint8_t* thunk) { return ReadPointer(thunk + kFieldsOffset); }

void SetMethodCodeField(std::uint8_t* thunk, void* value) { WritePointer(thunk + kFieldsOffset, value); }

}  // namespace cadrelle::hook::thunks

#pragma once
// Programs of one old runtime (msvbvm50.dll, msvbvm60.dll) hang in their OLE menu descriptor
// when an extended window's menu is merged. In such a process "OleSetMenuDescriptor" of
// ole32.dll is made to fail at once (it returns -1 and drops its five arguments), so the
// host's menu descriptor is never installed. Both runtimes exist only as 32-bit modules: the
// 64-bit build patches nothing.
namespace cadrelle::hook {

// Once per process (a local atom remembers it); only when the entry point lies in a page that
// is not writable and its protection can be changed for the write.
void PatchOleSetMenuDescriptor() noexcept;

// The runtime modules whose presence asks for the patch.
bool OleMenuPatchWanted() noexcept;

}  // namespace cadrelle::hook

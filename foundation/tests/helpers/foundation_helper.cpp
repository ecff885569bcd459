// Second process for the foundation tests.
//   hold <path> <ready-event> <release-event>  take the file lock, signal, wait, release
//   die <path> <ready-event>                   take the file lock, signal, end holding it
//   log <folder> <center|config> <tag> <count> <go-event>
//                                              append <count> event lines once <go-event> is set
//   save <folder> <file> <value> <ready-event> save a node whose own storage file is <file> in
//                                              the configuration folder <folder>, with the
//                                              param Value, signalling just before the save
#include <windows.h>

#include <string>

#include "foundation/base/paths.h"
#include "foundation/lock/file_access_mutex.h"
#include "foundation/log/event_log.h"
#include "foundation/messages/declarations.h"
#include "foundation/objectmodel/bom_object.h"
#include "foundation/objectmodel/bom_params.h"
#include "support/text/encoding.h"
#include "support/win/unique_handle.h"

namespace {

using cadrelle::win::KernelHandleTraits;
using cadrelle::win::UniqueHandle;

UniqueHandle<KernelHandleTraits> OpenNamedEvent(const wchar_t* name) {
  return UniqueHandle<KernelHandleTraits>(OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, name));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  const std::wstring mode = argv[1];
  if (mode == L"hold" && argc == 5) {
    auto ready = OpenNamedEvent(argv[3]);
    auto release = OpenNamedEvent(argv[4]);
    if (!ready || !release) return 3;
    cadrelle::TFileAccessMutex lock(argv[2]);
    SetEvent(ready.get());
    WaitForSingleObject(release.get(), 60000);
    return 0;
  }
  if (mode == L"die" && argc == 4) {
    auto ready = OpenNamedEvent(argv[3]);
    if (!ready) return 3;
    cadrelle::TFileAccessMutex lock(argv[2]);
    SetEvent(ready.get());
    ExitProcess(0);  // ends while holding the lock: the mutex is abandoned
  }
  if (mode == L"log" && argc == 7) {
    auto go = OpenNamedEvent(argv[6]);
    if (!go) return 3;
    cadrelle::SetConfigFolder(cadrelle::IncludeTrailingBackslashW(argv[2]));
    cadrelle::SetCurrentProgram(std::wstring(argv[3]) == L"center" ? cadrelle::ProgramKind::Center
                                                                   : cadrelle::ProgramKind::Config);
    const std::string tag = cadrelle::WideToAnsi(argv[4]);
    const int count = _wtoi(argv[5]);
    WaitForSingleObject(go.get(), 60000);
    for (int i = 0; i < count; ++i) {
      cadrelle::AppendInitErrorLogItems({"Test", tag, std::to_string(i)});
    }
    return 0;
  }
  if (mode == L"save" && argc == 6) {
    auto ready = OpenNamedEvent(argv[5]);
    if (!ready) return 3;
    cadrelle::SetConfigFolder(cadrelle::IncludeTrailingBackslashW(argv[2]));
    cadrelle::RegisterObjectModelClasses(cadrelle::ObjectModelHost::Config);
    auto node = cadrelle::CreateBOMObject("object", "BL");
    auto persist = node.Query<cadrelle::IBOMPersistObject>();
    if (!persist) return 4;
    node->AddParam("OwnStorageFileName", cadrelle::Value(cadrelle::WideToAnsi(argv[3])), 0);
    node->AddParam("Value", cadrelle::Value(cadrelle::WideToAnsi(argv[4])),
                   cadrelle::kParamPersistable | cadrelle::kParamAttribute);
    SetEvent(ready.get());
    try {
      persist->Save(nullptr);
    } catch (...) {
      return 5;
    }
    return 0;
  }
  return 2;
}

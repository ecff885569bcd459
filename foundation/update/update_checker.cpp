#include "foundation/update/update_checker.h"

#include <atomic>
#include <mutex>

#include "foundation/monitorreport/report_text.h"
#include "foundation/net/net_texts.h"
#include "foundation/objectmodel/bom_interfaces.h"
#include "foundation/registry/utf_registry.h"
#include "foundation/update/setup_files.h"
#include "foundation/update/update_dialog.h"
#include "foundation/update/update_texts.h"
#include "foundation/value/date_time.h"
#include "support/os/product_names.h"
#include "support/text/encoding.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

constexpr wchar_t kRunOnceKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr wchar_t kRunOnceValue[] = L"Cadrelle Update";

std::atomic<int> g_liveChecks{0};

std::wstring ReplyText(const std::string& bytes) {
  return IsValidUtf8(bytes) ? Utf8ToWide(bytes) : AnsiToWide(bytes);
}

double LocalNow() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return EncodeDateTime(
      DateTimeParts{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds});
}

void WriteLastCheckTime() {
  try {
    TUTFRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (registry.OpenKey(kRegistryRoot, true)) registry.WriteDateTime(L"AutoUpdateLastCheckDateTime", LocalNow());
  } catch (...) {
    // The next check comes a little early; nothing else depends on it.
  }
}

// The param "ParamValue" of a registry option item, when the item exists; conversions that
// fail keep the default.
template <class T, class Convert>
T OptionValue(IBOMObject* application, std::string_view path, std::string_view param, T fallback, Convert convert) {
  if (!application) return fallback;
  const RefPtr<IBOMObject> item = application->FindByPath(path);
  Value value;
  if (!item || !item->FindParam(param, value) || value.IsEmpty()) return fallback;
  try {
    return convert(value);
  } catch (...) {
    return fallback;
  }
}

bool ToBool(const Value& value) { return value.ToBool(); }

bool HasItem(IBOMObject* application, std::string_view path) {
  return application && application->FindByPath(path);
}

}  // namespace

unsigned UpdateCheckFlags(bool automatic, IBOMObject* application) {
  unsigned flags = automatic ? kUpdateConfirmBeta : kUpdateInteractive | kUpdateConfirmBeta;
  constexpr std::string_view kInstallMode = "/Options/Registry/AutoUpdateInstallMode";
  constexpr std::string_view kConfirmBeta = "/Options/Registry/AutoUpdateConfirmSwitchToBeta";
  constexpr std::string_view kBetas = "/Options/Registry/AutoUpdateCheckForBetas";
  if (automatic) {
    const std::wstring mode =
        OptionValue<std::wstring>(application, kInstallMode, "ParamValue", L"auto", [](const Value& v) { return v.ToWide(); });
    if (HasItem(application, kInstallMode) && _wcsicmp(mode.c_str(), L"auto") == 0) flags |= kUpdateWithoutAsking;
    if (HasItem(application, kConfirmBeta) && !OptionValue(application, kConfirmBeta, "ParamValue", true, ToBool))
      flags &= ~kUpdateConfirmBeta;
  }
  if (HasItem(application, kBetas) && OptionValue(application, kBetas, "ParamValue", false, ToBool)) flags |= kUpdateBetas;
  if (OptionValue(application, "/Options/General", "run_at_startup", true, ToBool)) flags |= kUpdateCenterAtLogon;
  return flags;
}

void CheckForUpdates(UpdateCheckSettings settings) {
  const RefPtr<TUpdateChecker> checker = TUpdateChecker::Create(std::move(settings));
  checker->AfterConstruction();
}

int LiveUpdateCheckCount() { return g_liveChecks.load(); }

struct TUpdateChecker::StatusMailbox {
  std::mutex lock;
  std::wstring text;
  HWND target = nullptr;
  bool posted = false;
};

RefPtr<TUpdateChecker> TUpdateChecker::Create(UpdateCheckSettings settings) {
  return RefPtr<TUpdateChecker>(new TUpdateChecker(std::move(settings)));
}

TUpdateChecker::TUpdateChecker(UpdateCheckSettings settings)
    : settings_(std::move(settings)), flags_(settings_.flags), mailbox_(std::make_shared<StatusMailbox>()) {}

TUpdateChecker::~TUpdateChecker() = default;

void TUpdateChecker::AfterConstruction() {
  const RefPtr<TUpdateChecker> hold(this);
  self_ = this;
  ++g_liveChecks;
  status_ = UpdateText(L"CUF_Status") + L": " + UpdateText(L"CUF_Initializing");
  if (Interactive()) {
    ShowDialog();
    // Whatever the dialog started ends with it.
    End();
  } else if (net::IsInternetOnline()) {
    StartQuery();
  } else {
    Failed();
    End();
  }
}

void TUpdateChecker::DialogCreated(HWND dialog) {
  dialog_ = dialog;
  {
    std::lock_guard<std::mutex> guard(mailbox_->lock);
    mailbox_->target = Interactive() ? dialog : nullptr;
    mailbox_->posted = false;
  }
  RefreshDialog();
  if (Interactive()) StartQuery();
}

void TUpdateChecker::DialogDestroyed() {
  dialog_ = nullptr;
  std::lock_guard<std::mutex> guard(mailbox_->lock);
  mailbox_->target = nullptr;
}

void TUpdateChecker::StartQuery() { StartLoader(BuildUpdateCheckURL(Interactive() ? L"manual" : L"auto"), &TUpdateChecker::QueryDone); }

void TUpdateChecker::StartLoader(const std::wstring& url, Completion completion) {
  loader_ = net::TURLLoaderThread::Create();
  const RefPtr<net::TURLLoaderThread> loader = loader_;
  if (!loader) {
    (this->*completion)(false, {});
    return;
  }
  loader->SetUserAgent(net::GetUserAgentText());
  loader->SetLimits(settings_.limits);
  TUpdateChecker* self = this;
  loader->SetOnComplete([self, completion](net::TURLLoaderThread& done) {
    const RefPtr<TUpdateChecker> hold(self);
    const bool loaded = done.Done();
    const std::string data = done.Result();
    self->loader_.reset();
    (self->*completion)(loaded, data);
  });
  // On the loader thread: only the mailbox is touched there, never the checker.
  loader->SetOnStatus([mailbox = mailbox_](net::TURLLoaderThread&, const std::wstring& text) {
    std::lock_guard<std::mutex> guard(mailbox->lock);
    mailbox->text = text;
    if (mailbox->target && !mailbox->posted)
      mailbox->posted = ::PostMessageW(mailbox->target, kUpdateStatusMessage, 0, 0) != FALSE;
  });
  if (!loader->Load(WideToUtf8(url))) {
    loader->SetOnComplete({});
    loader->SetOnStatus({});
    loader_.reset();
    (this->*completion)(false, {});
  }
}

void TUpdateChecker::TakeLoaderStatus() {
  std::wstring text;
  {
    std::lock_guard<std::mutex> guard(mailbox_->lock);
    text = std::move(mailbox_->text);
    mailbox_->text.clear();
    mailbox_->posted = false;
  }
  if (!Interactive() || ended_ || text.empty()) return;
  status_ = UpdateText(L"CUF_Status") + L": " + text;
  RefreshDialog();
}

void TUpdateChecker::QueryDone(bool loaded, const std::string& data) {
  confirmationPending_ = false;

  UpdateOffer offer;
  bool success = loaded;
  std::wstring message = loaded ? std::wstring() : ReplyText(data);
  if (loaded) {
    offer = ReadUpdateReply(ReplyText(data), flags_, kProductVersionText);
    success = offer.readable;
    // The version text becomes a folder name below "Updates".
    if (success && !offer.version.empty() && !IsValidVersionFolderName(offer.version)) {
      success = false;
      message = UpdateText(L"CUF_InvalidVersion");
    }
  }
  if (success) {
    WriteLastCheckTime();
    link_.clear();
    status_ = UpdateText(L"CUF_NotUpdated");
    newVersion_.clear();
    setupUrl_.clear();
    if (!offer.version.empty()) {
      newVersion_ = offer.version;
      link_ = offer.link;
      setupUrl_ = offer.setupUrl;
      status_ = UpdateText(offer.beta ? L"CUF_BetaUpdate" : L"CUF_Updated", newVersion_);
      updateShown_ = true;
      updateCaption_ = UpdateText(L"BC_UpdateNow");
      confirmationPending_ = !Interactive() && ((offer.beta && (flags_ & kUpdateConfirmBeta)) ||
                                                !(flags_ & kUpdateWithoutAsking));
    }
    if (!offer.additionalInfo.empty())
      status_ += L"\r\n\r\n" + UpdateText(L"CUF_AdditionalInfo") + L": " + offer.additionalInfo;
  } else {
    status_ = UpdateText(L"CUF_NetworkError", message.empty() ? std::wstring() : L": " + message);
    link_ = BuildUpdateCheckURL({});
    Failed();
  }
  status_ += L"\r\n";
  closeCaption_ = UpdateText(L"BC_Close");

  if (Interactive()) {
    RefreshDialog();
    return;
  }
  if (!success) {
    End();
    return;
  }
  INT_PTR answer = IDOK;
  if (confirmationPending_) {
    answer = ShowDialog();
    confirmationPending_ = false;
  }
  if (answer == IDCANCEL)
    Close();
  else
    UpdateNow();
}

void TUpdateChecker::UpdateNow() {
  const RefPtr<TUpdateChecker> hold(this);
  if (!confirmationPending_) StartDownload();
  if (dialog_ && !Interactive()) ::EndDialog(dialog_, IDOK);
}

void TUpdateChecker::StartDownload() {
  updateShown_ = false;
  closeCaption_.clear();
  link_.clear();
  if (Interactive()) RefreshDialog();
  if (setupUrl_.empty()) {
    // Nothing to fetch: an automatic check ends here; a manual one waits for its dialog.
    if (!Interactive()) End();
    return;
  }
  const std::wstring target = GetUpdateSetupPath(newVersion_);
  if (!target.empty() && IsProductSetupFile(target)) {
    setupPresent_ = true;
    DownloadFinished(true, {}, {});
    return;
  }
  StartLoader(setupUrl_, &TUpdateChecker::DownloadDone);
}

void TUpdateChecker::DownloadDone(bool loaded, const std::string& data) {
  DownloadFinished(loaded, data, loaded ? std::string() : data);
}

namespace {

// A new empty file "kzr....tmp" in the temporary folder; empty when none could be made.
std::wstring NewTemporaryFile() {
  wchar_t folder[MAX_PATH + 1] = {}, path[MAX_PATH + 1] = {};
  if (!::GetTempPathW(MAX_PATH, folder) || !::GetTempFileNameW(folder, L"kzr", 0, path)) return {};
  return path;
}

std::wstring LastErrorText() {
  const DWORD code = ::GetLastError();
  return AnsiToWide(SystemErrorText(code));
}

// Writes the setup to a temporary file, verifies it there while no one else can write it and
// moves it into place; an error text, empty on success. No temporary file remains.
std::wstring PlaceSetup(const std::string& data, const std::wstring& target) {
  const std::wstring temporary = NewTemporaryFile();
  if (temporary.empty()) return LastErrorText();
  std::wstring error;
  {
    win::FileHandle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file || !::WriteFile(file.get(), data.data(), static_cast<DWORD>(data.size()), &written, nullptr) ||
        written != data.size())
      error = LastErrorText();
  }
  if (error.empty()) {
    // Held open without write sharing from the check to the move, so what was checked moves.
    win::FileHandle guard(::CreateFileW(temporary.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!guard)
      error = LastErrorText();
    else if (!IsProductSetupFile(temporary))
      error = UpdateText(L"CUF_BrokenFile");
    else if (!::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
      error = LastErrorText();
  }
  ::DeleteFileW(temporary.c_str());
  return error;
}

}  // namespace

void TUpdateChecker::DownloadFinished(bool loaded, const std::string& data, const std::string& message) {
  bool success = setupPresent_ || loaded;
  link_ = setupUrl_;
  const std::wstring target = GetUpdateSetupPath(newVersion_);
  std::wstring error;
  if (target.empty()) {
    success = false;
    error = LastErrorText();
  } else if (success && !setupPresent_) {
    // The version folder and the setup in it belong to this user alone (what they inherit from
    // the secured updates folder): no one else may swap the setup that RunOnce starts.
    const std::wstring folder = target.substr(0, target.find_last_of(L'\\'));
    SecureUpdatesFolder(true);
    ::CreateDirectoryW(folder.c_str(), nullptr);
    error = PlaceSetup(data, target);
    success = error.empty();
  } else if (!success) {
    status_ = UpdateText(L"CUF_NetworkError", L": " + ReplyText(message));
  }
  if (success) {
    if (!(flags_ & kUpdateCenterAtLogon)) {
      const std::wstring command = L"\"" + target + L"\" " + GetSetupCommandLine(true, false);
      HKEY key = nullptr;
      LONG result = ::RegCreateKeyExW(HKEY_CURRENT_USER, kRunOnceKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
      if (result == ERROR_SUCCESS) {
        result = ::RegSetValueExW(key, kRunOnceValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                                  static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
        ::RegCloseKey(key);
      }
      if (result != ERROR_SUCCESS) error = AnsiToWide(SystemErrorText(static_cast<DWORD>(result)));
    }
    if (error.empty()) {
      if (settings_.onPending) settings_.onPending(newVersion_, target);
      link_.clear();
      status_ = UpdateText(L"CUF_UpdatePending", newVersion_);
    }
  }
  if (!error.empty()) {
    status_ = UpdateText(L"CUF_UpdateError", error);
    success = false;
  }
  if (!success) Failed();
  closeCaption_ = UpdateText(L"BC_Close");
  if (Interactive()) {
    RefreshDialog();
    FocusCloseButton(dialog_);
    return;
  }
  if (!success) ShowDialog();
  End();
}

void TUpdateChecker::Close() {
  const RefPtr<TUpdateChecker> hold(this);
  if (!confirmationPending_) End();
  if (dialog_) ::EndDialog(dialog_, IDCANCEL);
}

void TUpdateChecker::End() {
  if (ended_) return;
  ended_ = true;
  if (loader_) {
    // Detached first, so that no callback reaches the checker once it is gone.
    loader_->SetOnComplete({});
    loader_->SetOnStatus({});
    loader_->Abort();
    loader_.reset();
  }
  {
    std::lock_guard<std::mutex> guard(mailbox_->lock);
    mailbox_->target = nullptr;
  }
  --g_liveChecks;
  self_.reset();  // callers hold a reference of their own
}

void TUpdateChecker::Failed() {
  if (settings_.onFailed) settings_.onFailed();
}

void TUpdateChecker::OpenLink(const std::wstring& text) {
  if (IsOpenableLink(text)) OpenUpdateLink(text);
}

void TUpdateChecker::OpenSettings() {
  if (settings_.onSettings) settings_.onSettings();
}

INT_PTR TUpdateChecker::ShowDialog() { return ShowUpdateDialog(settings_.owner, this); }

void TUpdateChecker::RefreshDialog() {
  if (!dialog_) return;
  UpdateDialogState state;
  state.status = status_;
  state.link = link_;
  state.closeCaption = closeCaption_.empty() ? UpdateText(L"BC_Cancel") : closeCaption_;
  state.updateCaption = updateCaption_;
  state.updateShown = updateShown_;
  RefreshUpdateDialog(dialog_, state);
}

}  // namespace cadrelle

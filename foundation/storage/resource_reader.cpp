#include "foundation/storage/resource_reader.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>

#include "support/text/encoding.h"

namespace cadrelle {
namespace {

// minizip reads the archive through the reader's own stream; the "file name" it passes around
// is the stream itself.
voidpf ZCALLBACK StreamOpen(voidpf, const void* stream, int) { return const_cast<void*>(stream); }
uLong ZCALLBACK StreamRead(voidpf, voidpf stream, void* buffer, uLong size) {
  return static_cast<uLong>(static_cast<IByteStream*>(stream)->Read(buffer, size));
}
uLong ZCALLBACK StreamWrite(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T ZCALLBACK StreamTell(voidpf, voidpf stream) {
  return static_cast<ZPOS64_T>(static_cast<IByteStream*>(stream)->Position());
}
long ZCALLBACK StreamSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* s = static_cast<IByteStream*>(stream);
  std::uint64_t target = offset;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) target = s->Position() + offset;
  if (origin == ZLIB_FILEFUNC_SEEK_END) target = s->Size() + offset;
  if (target > s->Size()) return -1;
  s->Seek(target);
  return 0;
}
int ZCALLBACK StreamClose(voidpf, voidpf) { return 0; }
int ZCALLBACK StreamError(voidpf, voidpf) { return 0; }

unsigned char UpperAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

bool IsFolder(const std::wstring& path) {
  const DWORD a = ::GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::wstring& path) {
  const DWORD a = ::GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool IsContainedEntryName(const std::wstring& name) {
  if (name.empty() || name.front() == L'\\' || name.front() == L'/' || name.find(L':') != std::wstring::npos)
    return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = name.find_first_of(L"\\/", start);
    const std::wstring part = name.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (part == L"..") return false;
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return true;
}

bool TResourceReader::CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return UpperAscii(static_cast<unsigned char>(x)) < UpperAscii(static_cast<unsigned char>(y));
  });
}

TResourceReader::TResourceReader(std::wstring root, HMODULE resourceModule) : root_(std::move(root)) {
  std::wstring path = root_;
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  if (IsFolder(path)) {
    mode_ = kFolder;
    return;
  }
  if (path.size() >= 4 && ::CompareStringOrdinal(path.c_str(), 4, L"res:", 4, TRUE) == CSTR_EQUAL) {
    root_ = root_.substr(4);
    source_ = TFastResourceStream::Open(resourceModule ? resourceModule : ::GetModuleHandleW(nullptr), path.substr(4));
  } else if (IsFile(path)) {
    source_ = TBufferedFileStream::Open(path);
  } else if (IsFile(path + L".zip")) {
    source_ = TBufferedFileStream::Open(path + L".zip");
  }
  if (!source_) return;
  zlib_filefunc64_def io{};
  io.zopen64_file = &StreamOpen;
  io.zread_file = &StreamRead;
  io.zwrite_file = &StreamWrite;
  io.ztell64_file = &StreamTell;
  io.zseek64_file = &StreamSeek;
  io.zclose_file = &StreamClose;
  io.zerror_file = &StreamError;
  zip_ = unzOpen2_64(source_.get(), &io);
  if (!zip_) {
    source_.reset();
    return;
  }
  unz_global_info64 info{};
  if (unzGetGlobalInfo64(zip_, &info) == UNZ_OK && info.number_entry >= kNameCacheThreshold) {
    for (int rc = unzGoToFirstFile(zip_); rc == UNZ_OK; rc = unzGoToNextFile(zip_)) {
      char name[1024];
      unz_file_info64 fileInfo{};
      if (unzGetCurrentFileInfo64(zip_, &fileInfo, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK) continue;
      unz64_file_pos pos{};
      if (unzGetFilePos64(zip_, &pos) != UNZ_OK) continue;
      // A later entry whose name equals an earlier one ignoring case replaces it.
      nameCache_[name] = ZipEntryPosition{pos.pos_in_zip_directory, pos.num_of_file};
    }
  }
  mode_ = kZip;
}

TResourceReader::~TResourceReader() {
  if (zip_) unzClose(zip_);
}

bool TResourceReader::LocateEntry(const std::string& name) {
  if (!nameCache_.empty()) {
    const auto it = nameCache_.find(name);
    if (it == nameCache_.end()) return false;
    unz64_file_pos pos{it->second.directoryOffset, it->second.number};
    return unzGoToFilePos64(zip_, &pos) == UNZ_OK;
  }
  return unzLocateFile(zip_, name.c_str(), 2 /* ignoring case */) == UNZ_OK;
}

std::unique_ptr<TStorageStream> TResourceReader::OpenStream(const std::wstring& name) {
  if (!IsContainedEntryName(name)) return nullptr;
  if (mode_ == kFolder) {
    std::wstring folder = root_;
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    const std::wstring file = folder + L"\\" + name;
    if (!IsFile(file)) return nullptr;
    return TBufferedFileStream::Open(file);
  }
  if (mode_ != kZip) return nullptr;
  std::wstring entry = name;
  std::replace(entry.begin(), entry.end(), L'\\', L'/');
  if (!LocateEntry(WideToAnsi(entry))) return nullptr;
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return nullptr;
  // The directory's size is not trusted beyond what a document can be.
  if (info.uncompressed_size > (1ull << 30)) return nullptr;
  if (unzOpenCurrentFile(zip_) != UNZ_OK) return nullptr;
  std::string bytes(static_cast<std::size_t>(info.uncompressed_size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const int n = unzReadCurrentFile(zip_, bytes.data() + done,
                                     static_cast<unsigned>(std::min<std::size_t>(bytes.size() - done, 1u << 20)));
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const bool intact = unzCloseCurrentFile(zip_) == UNZ_OK;  // CRC check
  if (done != bytes.size() || !intact) return nullptr;
  return std::make_unique<TFastMemoryStream>(std::move(bytes));
}

std::int64_t TResourceReader::GetFileSize(const std::wstring& name) {
  auto stream = OpenStream(name);
  return stream ? static_cast<std::int64_t>(stream->Size()) : 0;
}

std::string TResourceReader::ReadFileAsString(const std::wstring& name) {
  auto stream = OpenStream(name);
  return stream ? ReadRemainingBytes(*stream) : std::string();
}

std::optional<std::vector<std::wstring>> TResourceReader::GetFileNames() {
  if (mode_ != kZip) return std::nullopt;
  std::vector<std::wstring> names;
  for (int rc = unzGoToFirstFile(zip_); rc == UNZ_OK; rc = unzGoToNextFile(zip_)) {
    char name[1024];
    if (unzGetCurrentFileInfo64(zip_, nullptr, name, sizeof(name), nullptr, 0, nullptr, 0) == UNZ_OK)
      names.push_back(AnsiToWide(name));
  }
  return names;
}

}  // namespace cadrelle

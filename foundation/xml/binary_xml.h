#pragma once
// Binary XML: the signature "< binary-xml >", an options word, the name table, then the node
// tree depth-first with names as ids and contents as typed values. Little-endian throughout;
// counts, lengths, ids and type codes are packed counts (1, 2 or 5 bytes).
//
// Readers treat their input as untrusted: every count is bounded by the bytes that remain,
// negative counts, bad name ids and nesting deeper than kXmlMaxDepth fail with
// "Data reading error", so no input makes them read outside their data or allocate more than a
// small multiple of its size.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/value/value.h"
#include "foundation/xml/xml_dom.h"

namespace cadrelle {

class IByteStream;

inline constexpr std::string_view kBinXmlSignature{"< binary-xml >", 14};
// Options bit 0: plain strings (names, CDATA, comments, instruction data) are UTF-16.
inline constexpr uint32_t kBinXmlWideStrings = 1;
inline constexpr size_t kBinXmlBufferSize = 64 * 1024;

class BinXmlReader {
 public:
  virtual ~BinXmlReader() = default;

  // Exactly count bytes, or "Data reading error".
  void Read(void* buffer, size_t count);
  uint8_t ReadByte() {
    if (cur_ == end_ && !Refill()) DataErrorOut();
    return *cur_++;
  }
  // The next count bytes where they already lie in the read window (consumed), else null and
  // nothing consumed: readers take strings straight from there instead of a copy in between.
  const uint8_t* TakeInPlace(size_t count) {
    if (static_cast<size_t>(end_ - cur_) < count) return nullptr;
    const uint8_t* at = cur_;
    cur_ += count;
    return at;
  }
  uint64_t Remaining() const { return static_cast<uint64_t>(end_ - cur_) + SourceRemaining(); }
  uint32_t options() const { return options_; }

 protected:
  BinXmlReader() = default;
  void ReadOptions();
  // Makes more bytes available in [cur_, end_); false when the source is exhausted.
  virtual bool Refill() = 0;
  // Bytes of the source not yet in the window.
  virtual uint64_t SourceRemaining() const = 0;
  // Reads directly into a large buffer; returns the bytes read.
  virtual size_t ReadDirect(void* buffer, size_t count) = 0;
  [[noreturn]] static void DataErrorOut();

  const uint8_t* cur_ = nullptr;
  const uint8_t* end_ = nullptr;
  uint32_t options_ = 0;
};

// Over bytes in memory that begin with the signature (skipped unchecked).
class StrXmlReader : public BinXmlReader {
 public:
  explicit StrXmlReader(std::string_view bytes);

 protected:
  bool Refill() override { return false; }
  uint64_t SourceRemaining() const override { return 0; }
  size_t ReadDirect(void*, size_t) override { return 0; }
};

// Over a stream whose signature the caller has already read.
class StmXmlReader : public BinXmlReader {
 public:
  explicit StmXmlReader(IByteStream& stream);

 protected:
  bool Refill() override;
  uint64_t SourceRemaining() const override { return sourceLeft_; }
  size_t ReadDirect(void* buffer, size_t count) override;

 private:
  IByteStream& stream_;
  uint64_t sourceLeft_;
  std::vector<uint8_t> buffer_;
};

class BinXmlWriter {
 public:
  virtual ~BinXmlWriter() = default;
  void Write(const void* data, size_t count);
  void WriteByte(uint8_t b) { Write(&b, 1); }
  uint32_t options() const { return options_; }
  // Hands the buffered bytes on; call once after the last write.
  virtual void Finish() = 0;

 protected:
  explicit BinXmlWriter(uint32_t options, size_t bufferLimit);
  virtual void FlushBuffer() = 0;
  virtual void WriteDirect(const void* data, size_t count) = 0;

  std::string buffer_;
  size_t limit_;
  uint32_t options_;
};

class StrXmlWriter : public BinXmlWriter {
 public:
  explicit StrXmlWriter(uint32_t options = 0);
  void Finish() override {}
  // The complete image (after Finish).
  std::string Take() { return std::move(buffer_); }

 protected:
  void FlushBuffer() override {}
  void WriteDirect(const void* data, size_t count) override;
};

class StmXmlWriter : public BinXmlWriter {
 public:
  StmXmlWriter(IByteStream& stream, uint32_t options = 0);
  void Finish() override { FlushBuffer(); }

 protected:
  void FlushBuffer() override;
  void WriteDirect(const void* data, size_t count) override;

 private:
  IByteStream& stream_;
};

// Primitives.
int32_t ReadBinXmlCount(BinXmlReader& r);
void WriteBinXmlCount(BinXmlWriter& w, int32_t value);
std::string ReadBinXmlAnsiString(BinXmlReader& r);
void WriteBinXmlAnsiString(BinXmlWriter& w, std::string_view s);
std::wstring ReadBinXmlWideString(BinXmlReader& r);
void WriteBinXmlWideString(BinXmlWriter& w, std::wstring_view s);
// Plain strings: wide in the file when the options ask for it, ANSI in memory.
std::string ReadBinXmlString(BinXmlReader& r);
void WriteBinXmlString(BinXmlWriter& w, std::string_view s);
Value ReadBinXmlValue(BinXmlReader& r);
void WriteBinXmlValue(BinXmlWriter& w, const Value& value);

// The name table part (count, names, bucket count, used buckets).
void LoadBinaryNameTable(BinXmlReader& r, IXmlNameTable& table);
void SaveBinaryNameTable(BinXmlWriter& w, const IXmlNameTable& table);
// A node's attribute count, attributes, child count and child records.
void LoadBinaryNodeBody(BinXmlReader& r, IXmlNode& node, int depth = 0);
void SaveBinaryNodeBody(BinXmlWriter& w, const IXmlNode& node);

}  // namespace cadrelle

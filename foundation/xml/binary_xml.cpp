#include "foundation/xml/binary_xml.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "foundation/xml/byte_stream.h"
#include "support/text/encoding.h"

namespace cadrelle {
namespace {

[[noreturn]] void DataError() { throw XmlError(kXmlDataReadingError); }

// Bucket counts beyond this are no table the system writes (it writes 4096); refusing them
// keeps a hostile file from making us allocate millions of empty buckets.
constexpr int32_t kMaxBucketCount = 65536;
// Arrays are sized from counts, but never ahead by more than this many entries, so a count
// that claims more than the data holds cannot make a deep tree reserve much.
constexpr size_t kMaxReserve = 4096;

// A count of items each taking at least minBytes of the remaining input.
int32_t ReadBoundedCount(BinXmlReader& r, uint64_t minBytes) {
  const int32_t n = ReadBinXmlCount(r);
  if (n < 0 || static_cast<uint64_t>(n) * minBytes > r.Remaining()) DataError();
  return n;
}

template <class T>
T ReadScalar(BinXmlReader& r) {
  T v;
  r.Read(&v, sizeof v);
  return v;
}

template <class T>
void WriteScalar(BinXmlWriter& w, T v) {
  w.Write(&v, sizeof v);
}

int32_t CheckedLength(size_t n) {
  if (n > static_cast<size_t>(INT32_MAX)) throw XmlError(kBinXmlBadValueTypeWrite);
  return static_cast<int32_t>(n);
}

}  // namespace

// ----- readers -----

void BinXmlReader::Read(void* buffer, size_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    const size_t have = static_cast<size_t>(end_ - cur_);
    if (have >= count) {
      std::memcpy(out, cur_, count);
      cur_ += count;
      return;
    }
    if (have) {
      std::memcpy(out, cur_, have);
      cur_ += have;
      out += have;
      count -= have;
    }
    if (count >= kBinXmlBufferSize) {
      if (ReadDirect(out, count) != count) DataError();
      return;
    }
    if (!Refill()) DataError();
  }
}

void BinXmlReader::DataErrorOut() { DataError(); }

void BinXmlReader::ReadOptions() { options_ = ReadScalar<uint32_t>(*this); }

StrXmlReader::StrXmlReader(std::string_view bytes) {
  if (bytes.size() < kBinXmlSignature.size()) DataError();
  cur_ = reinterpret_cast<const uint8_t*>(bytes.data()) + kBinXmlSignature.size();
  end_ = reinterpret_cast<const uint8_t*>(bytes.data()) + bytes.size();
  ReadOptions();
}

StmXmlReader::StmXmlReader(IByteStream& stream) : stream_(stream), buffer_(kBinXmlBufferSize) {
  const uint64_t size = stream.Size(), pos = stream.Position();
  sourceLeft_ = size > pos ? size - pos : 0;
  cur_ = end_ = buffer_.data();
  ReadOptions();
}

bool StmXmlReader::Refill() {
  if (sourceLeft_ == 0) return false;
  const size_t have = static_cast<size_t>(end_ - cur_);
  std::memmove(buffer_.data(), cur_, have);
  const size_t want = static_cast<size_t>(
      std::min<uint64_t>(buffer_.size() - have, sourceLeft_));
  const size_t got = stream_.Read(buffer_.data() + have, want);
  sourceLeft_ = got < want ? 0 : sourceLeft_ - got;  // a short read means the stream ended
  cur_ = buffer_.data();
  end_ = buffer_.data() + have + got;
  return got > 0;
}

size_t StmXmlReader::ReadDirect(void* buffer, size_t count) {
  if (count > sourceLeft_) return 0;
  const size_t got = stream_.Read(buffer, count);
  sourceLeft_ -= got;
  return got;
}

// ----- writers -----

BinXmlWriter::BinXmlWriter(uint32_t options, size_t bufferLimit)
    : limit_(bufferLimit), options_(options) {}

void BinXmlWriter::Write(const void* data, size_t count) {
  if (buffer_.size() + count > limit_) {
    FlushBuffer();
    if (count > limit_) {
      WriteDirect(data, count);
      return;
    }
  }
  buffer_.append(static_cast<const char*>(data), count);
}

StrXmlWriter::StrXmlWriter(uint32_t options) : BinXmlWriter(options, SIZE_MAX) {
  Write(kBinXmlSignature.data(), kBinXmlSignature.size());
  WriteScalar<uint32_t>(*this, options);
}

void StrXmlWriter::WriteDirect(const void* data, size_t count) {
  buffer_.append(static_cast<const char*>(data), count);
}

StmXmlWriter::StmXmlWriter(IByteStream& stream, uint32_t options)
    : BinXmlWriter(options, kBinXmlBufferSize), stream_(stream) {
  buffer_.reserve(kBinXmlBufferSize);
  Write(kBinXmlSignature.data(), kBinXmlSignature.size());
  WriteScalar<uint32_t>(*this, options);
}

void StmXmlWriter::FlushBuffer() {
  if (buffer_.empty()) return;
  stream_.Write(buffer_.data(), buffer_.size());
  buffer_.clear();
}

void StmXmlWriter::WriteDirect(const void* data, size_t count) { stream_.Write(data, count); }

// ----- primitives -----

int32_t ReadBinXmlCount(BinXmlReader& r) {
  const uint8_t b = r.ReadByte();
  if (b < 0x80) return b;
  if (b == 0xFF) return ReadScalar<int32_t>(r);
  return (b & 0x7F) * 256 + r.ReadByte();
}

void WriteBinXmlCount(BinXmlWriter& w, int32_t value) {
  if (value >= 0 && value <= 0x7F) {
    w.WriteByte(static_cast<uint8_t>(value));
  } else if (value > 0x7F && value < 0x7F00) {
    // Two bytes, never starting with FF (which announces the five-byte form).
    const uint8_t bytes[2] = {static_cast<uint8_t>(0x80 | value >> 8),
                              static_cast<uint8_t>(value & 0xFF)};
    w.Write(bytes, 2);
  } else {
    w.WriteByte(0xFF);
    WriteScalar<int32_t>(w, value);
  }
}

std::string ReadBinXmlAnsiString(BinXmlReader& r) {
  const int32_t n = ReadBoundedCount(r, 1);
  if (const uint8_t* bytes = r.TakeInPlace(static_cast<size_t>(n)))
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
  std::string s(static_cast<size_t>(n), '\0');
  r.Read(s.data(), s.size());
  return s;
}

void WriteBinXmlAnsiString(BinXmlWriter& w, std::string_view s) {
  WriteBinXmlCount(w, CheckedLength(s.size()));
  w.Write(s.data(), s.size());
}

std::wstring ReadBinXmlWideString(BinXmlReader& r) {
  const int32_t n = ReadBoundedCount(r, 2);
  std::wstring s(static_cast<size_t>(n), L'\0');
  if (n) r.Read(s.data(), s.size() * 2);
  return s;
}

void WriteBinXmlWideString(BinXmlWriter& w, std::wstring_view s) {
  WriteBinXmlCount(w, CheckedLength(s.size()));
  w.Write(s.data(), s.size() * 2);
}

std::string ReadBinXmlString(BinXmlReader& r) {
  if (r.options() & kBinXmlWideStrings) return WideToAnsi(ReadBinXmlWideString(r));
  return ReadBinXmlAnsiString(r);
}

void WriteBinXmlString(BinXmlWriter& w, std::string_view s) {
  if (w.options() & kBinXmlWideStrings)
    WriteBinXmlWideString(w, AnsiToWide(s));
  else
    WriteBinXmlAnsiString(w, s);
}

Value ReadBinXmlValue(BinXmlReader& r) {
  const int32_t code = ReadBinXmlCount(r);
  switch (code) {
    case 0: return Value();
    case 1: return Value::Null();
    case 2: return Value::Int16(ReadScalar<int16_t>(r));
    case 3: return Value::Int32(ReadScalar<int32_t>(r));
    case 4: return Value::Single(ReadScalar<float>(r));
    case 5: return Value::Double(ReadScalar<double>(r));
    case 6: return Value::CurrencyScaled(ReadScalar<int64_t>(r));
    case 7: return Value::Date(ReadScalar<double>(r));
    case 8: return Value(ReadBinXmlWideString(r));
    case 11: return Value(ReadScalar<uint16_t>(r) != 0);
    case 17: return Value::Byte(r.ReadByte());
    case 256: return Value(ReadBinXmlAnsiString(r));
    case 0x2011: {
      const int32_t n = ReadBoundedCount(r, 1);
      std::vector<uint8_t> bytes(static_cast<size_t>(n));
      if (n) r.Read(bytes.data(), bytes.size());
      return Value::Bytes(std::move(bytes));
    }
    default:
      throw XmlError(kBinXmlBadValueTypeRead);
  }
}

void WriteBinXmlValue(BinXmlWriter& w, const Value& v) {
  switch (v.kind()) {
    case ValueKind::Empty: case ValueKind::Null:
      WriteBinXmlCount(w, v.code());
      return;
    case ValueKind::Int16:
      WriteBinXmlCount(w, 2);
      WriteScalar(w, static_cast<int16_t>(v.IntegerPayload()));
      return;
    case ValueKind::Int32:
      WriteBinXmlCount(w, 3);
      WriteScalar(w, static_cast<int32_t>(v.IntegerPayload()));
      return;
    case ValueKind::Single:
      WriteBinXmlCount(w, 4);
      WriteScalar(w, static_cast<float>(v.FloatPayload()));
      return;
    case ValueKind::Double: case ValueKind::Date:
      WriteBinXmlCount(w, v.code());
      WriteScalar(w, v.FloatPayload());
      return;
    case ValueKind::Currency:
      WriteBinXmlCount(w, 6);
      WriteScalar(w, v.IntegerPayload());
      return;
    case ValueKind::WideString:
      WriteBinXmlCount(w, 8);
      WriteBinXmlWideString(w, v.WidePayload());
      return;
    case ValueKind::Bool:
      WriteBinXmlCount(w, 11);
      WriteScalar<uint16_t>(w, v.IntegerPayload() ? 0xFFFF : 0);
      return;
    case ValueKind::Byte:
      WriteBinXmlCount(w, 17);
      w.WriteByte(static_cast<uint8_t>(v.IntegerPayload()));
      return;
    case ValueKind::AnsiString:
      WriteBinXmlCount(w, 256);
      WriteBinXmlAnsiString(w, v.AnsiPayload());
      return;
    case ValueKind::ByteArray: {
      const auto& bytes = v.BytesPayload();
      WriteBinXmlCount(w, 0x2011);
      WriteBinXmlCount(w, CheckedLength(bytes.size()));
      w.Write(bytes.data(), bytes.size());
      return;
    }
    default:
      throw XmlError(kBinXmlBadValueTypeWrite);
  }
}

// ----- name table -----

void LoadBinaryNameTable(BinXmlReader& r, IXmlNameTable& table) {
  const int32_t count = ReadBoundedCount(r, 1);
  if (count < 5) DataError();  // the five fixed names are always there
  std::vector<std::string> names;
  names.reserve(std::min<size_t>(static_cast<size_t>(count), kMaxReserve));
  for (int32_t i = 0; i < count; ++i) names.push_back(ReadBinXmlString(r));
  const int32_t buckets = ReadBinXmlCount(r);
  if (buckets <= 0 || buckets > kMaxBucketCount) DataError();
  // The bucket entries are checked but not trusted: the table hashes its names itself, which
  // gives the same buckets for every consistent file.
  const int32_t used = ReadBoundedCount(r, 2);
  for (int32_t i = 0; i < used; ++i) {
    const int32_t index = ReadBinXmlCount(r);
    if (index < 0 || index >= buckets) DataError();
    const int32_t ids = ReadBoundedCount(r, 4);
    for (int32_t k = 0; k < ids; ++k)
      if (ReadScalar<uint32_t>(r) >= static_cast<uint32_t>(count)) DataError();
  }
  table.Reset(std::move(names), buckets);
}

void SaveBinaryNameTable(BinXmlWriter& w, const IXmlNameTable& table) {
  const std::vector<std::string> names = table.Names();
  WriteBinXmlCount(w, CheckedLength(names.size()));
  for (const auto& name : names) WriteBinXmlString(w, name);
  WriteBinXmlCount(w, table.BucketCount());
  const auto used = table.UsedBuckets();
  WriteBinXmlCount(w, CheckedLength(used.size()));
  for (const auto& [index, ids] : used) {
    WriteBinXmlCount(w, index);
    WriteBinXmlCount(w, CheckedLength(ids.size()));
    for (int32_t id : ids) WriteScalar<uint32_t>(w, static_cast<uint32_t>(id));
  }
}

// ----- nodes -----

namespace {

// What every record of one document read shares: the reader, the document's name table and
// its size (read once: the table is locked for every query, and a read adds no names).
struct NodeReading {
  BinXmlReader& r;
  const RefPtr<IXmlNameTable>& table;
  int32_t nameCount;

  int32_t NameId() {
    const int32_t id = ReadBinXmlCount(r);
    if (id < 0 || id >= nameCount) DataError();
    return id;
  }
  void Body(IXmlNode& node, int depth);
  void Children(IXmlNode& parent, int depth);
};

void NodeReading::Body(IXmlNode& node, int depth) {
  const int32_t attrCount = ReadBoundedCount(r, 2);
  auto& attrs = XmlNodeAccess::Attrs(node);
  attrs.clear();
  attrs.reserve(std::min<size_t>(static_cast<size_t>(attrCount), kMaxReserve));
  for (int32_t i = 0; i < attrCount; ++i) {
    const int32_t id = NameId();
    attrs.emplace_back(id, ReadBinXmlValue(r));
  }
  node.RemoveAllChildren();
  Children(node, depth);
}

void NodeReading::Children(IXmlNode& parent, int depth) {
  const int32_t count = ReadBoundedCount(r, 1);
  if (count == 0) return;
  XmlNodeAccess::ReserveChildren(parent, std::min<size_t>(static_cast<size_t>(count), kMaxReserve));
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t type = r.ReadByte();
    switch (type) {
      case 1: {
        if (depth >= kXmlMaxDepth) DataError();
        IXmlElement* element =
            XmlNodeAccess::AppendNew(parent, MakeRef<IXmlElement>(table, NameId()));
        element->SetOwnValue(ReadBinXmlValue(r));
        Body(*element, depth + 1);
        break;
      }
      case 3:
        XmlNodeAccess::AppendLoaded(parent, MakeRef<IXmlText>(table, ReadBinXmlValue(r)));
        break;
      case 4:
        XmlNodeAccess::AppendLoaded(parent, MakeRef<IXmlCDATASection>(table, ReadBinXmlString(r)));
        break;
      case 8:
        XmlNodeAccess::AppendLoaded(parent, MakeRef<IXmlComment>(table, ReadBinXmlString(r)));
        break;
      case 7: {
        if (depth >= kXmlMaxDepth) DataError();
        const int32_t target = NameId();
        IXmlProcessingInstruction* pi = XmlNodeAccess::AppendNew(
            parent, MakeRef<IXmlProcessingInstruction>(table, target, ReadBinXmlString(r)));
        Body(*pi, depth + 1);
        break;
      }
      default:
        throw XmlError(kBinXmlBadNodeTypeRead);
    }
  }
}

void SaveChildRecord(BinXmlWriter& w, const IXmlNode& node) {
  switch (node.GetNodeType()) {
    case XmlNodeType::Element: {
      const auto& element = static_cast<const IXmlElement&>(node);
      w.WriteByte(1);
      WriteBinXmlCount(w, element.GetNodeNameId());
      WriteBinXmlValue(w, element.HasChildren() ? Value() : element.OwnValue());
      SaveBinaryNodeBody(w, node);
      return;
    }
    case XmlNodeType::Text:
      w.WriteByte(3);
      WriteBinXmlValue(w, static_cast<const IXmlText&>(node).OwnValue());
      return;
    case XmlNodeType::CData: case XmlNodeType::Comment:
      w.WriteByte(static_cast<uint8_t>(node.GetNodeType()));
      WriteBinXmlString(w, static_cast<const IXmlCharacterData&>(node).RawText());
      return;
    case XmlNodeType::ProcessingInstruction:
      w.WriteByte(7);
      WriteBinXmlCount(w, node.GetNodeNameId());
      WriteBinXmlString(w, node.GetText());
      SaveBinaryNodeBody(w, node);
      return;
    default:
      throw XmlError(kBinXmlBadNodeTypeWrite);
  }
}

}  // namespace

void LoadBinaryNodeBody(BinXmlReader& r, IXmlNode& node, int depth) {
  const RefPtr<IXmlNameTable> table = node.GetNameTable();
  NodeReading{r, table, table->Count()}.Body(node, depth);
}

void SaveBinaryNodeBody(BinXmlWriter& w, const IXmlNode& node) {
  const auto& attrs = node.Attributes();
  WriteBinXmlCount(w, CheckedLength(attrs.size()));
  for (const auto& attr : attrs) {
    WriteBinXmlCount(w, attr.nameId);
    WriteBinXmlValue(w, attr.value);
  }
  const IXmlNodeList* list = node.ChildList();
  const int32_t count = list ? list->GetCount() : 0;
  WriteBinXmlCount(w, count);
  for (int32_t i = 0; i < count; ++i) SaveChildRecord(w, *(*list)[static_cast<size_t>(i)]);
}

}  // namespace cadrelle

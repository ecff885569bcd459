#include "support/text/packed_values.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace cadrelle {
namespace {

std::string Bytes(std::initializer_list<unsigned char> b) {
  return std::string(reinterpret_cast<const char*>(std::data(b)), b.size());
}

TEST(PackValues, FieldLayoutOfEachKind) {
  EXPECT_EQ(PackValues({7, "ab"}), Bytes({4, 0, 0, 0, 7, 0, 0, 0, 2, 0, 0, 0, 'a', 'b'}));
  EXPECT_EQ(PackInteger(-2), Bytes({4, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(PackValues({true, false}), Bytes({4, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}));
  // 64-bit integers travel as their low 32 bits.
  EXPECT_EQ(PackValues({0x1122334455667788LL}), Bytes({4, 0, 0, 0, 0x88, 0x77, 0x66, 0x55}));
  EXPECT_EQ(PackValues({'x', L'\x263A'}), Bytes({1, 0, 0, 0, 'x', 2, 0, 0, 0, 0x3A, 0x26}));
  EXPECT_EQ(PackValues({L"A\x00e9"}), Bytes({4, 0, 0, 0, 'A', 0, 0xE9, 0}));
  EXPECT_EQ(PackValues({std::wstring(L"A")}), Bytes({2, 0, 0, 0, 'A', 0}));
  EXPECT_EQ(PackValues({std::string("a\0b", 3)}), Bytes({3, 0, 0, 0, 'a', 0, 'b'}));
  EXPECT_EQ(PackValues({"", 1.5, static_cast<const char*>(nullptr)}),
            Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  HWND wnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0xABCD1234u));
  EXPECT_EQ(PackValues({PackedHandle(wnd)}), Bytes({4, 0, 0, 0, 0x34, 0x12, 0xCD, 0xAB}));
  EXPECT_EQ(PackValues({}), "");
}

TEST(PackedHandles, WidenBySignExtensionAndPackTheLowHalf) {
  // A handle crosses between 32-bit and 64-bit processes as its low 32 bits; the system widens
  // such a value by sign extension (HandleToLong / LongToHandle), so every reader must too.
  struct Case {
    std::uint32_t wire;
    std::intptr_t handle;
  };
  const Case cases[] = {
      {0u, 0},
      {0x1234u, 0x1234},
      {0x7FFFFFFFu, 0x7FFFFFFF},
      {0x80000000u, -std::intptr_t{0x7FFFFFFF} - 1},
      {0xFFFFFFFFu, -1},
  };
  for (const Case& c : cases) {
    const HWND window = HandleFromPacked<HWND>(c.wire);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(window), c.handle) << std::hex << c.wire;
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(HandleFromPacked<HICON>(c.wire)), c.handle) << std::hex << c.wire;
    EXPECT_EQ(PackedHandle(window), c.wire) << std::hex << c.wire;
    // The wire keeps its bytes: four, little-endian, whatever the width of the handle.
    const unsigned char b[4] = {static_cast<unsigned char>(c.wire), static_cast<unsigned char>(c.wire >> 8),
                                static_cast<unsigned char>(c.wire >> 16), static_cast<unsigned char>(c.wire >> 24)};
    EXPECT_EQ(PackValues({PackedHandle(window)}), Bytes({4, 0, 0, 0, b[0], b[1], b[2], b[3]})) << std::hex << c.wire;
    std::size_t pos = 0;
    std::uint32_t read = 0;
    ASSERT_TRUE(UnpackCardinal(PackValues({PackedHandle(window)}), pos, read));
    EXPECT_EQ(HandleFromPacked<HWND>(read), window) << std::hex << c.wire;
  }
#if CADRELLE_BITS == 64
  // Packing keeps the low half only, so a zero-extended reading of the past packs as before.
  EXPECT_EQ(PackedHandle(reinterpret_cast<HWND>(std::uintptr_t{0x80000000u})), 0x80000000u);
  EXPECT_EQ(PackedHandle(reinterpret_cast<HWND>(std::uintptr_t{0x100001234u})), 0x1234u);
#endif
}

TEST(PackValues, ReadersRoundTripAndAdvance) {
  const std::string packed = PackValues({-5, 0xFFFFFFFFu, "name", "", std::string(300, 'z')});
  std::size_t pos = 0;
  std::int32_t i = 0;
  std::uint32_t u = 0;
  std::string s;
  ASSERT_TRUE(UnpackInteger(packed, pos, i));
  EXPECT_EQ(i, -5);
  ASSERT_TRUE(UnpackCardinal(packed, pos, u));
  EXPECT_EQ(u, 0xFFFFFFFFu);
  EXPECT_EQ(pos, 16u);
  ASSERT_TRUE(UnpackAnsiString(packed, pos, s));
  EXPECT_EQ(s, "name");
  ASSERT_TRUE(UnpackAnsiString(packed, pos, s));
  EXPECT_EQ(s, "");
  ASSERT_TRUE(UnpackAnsiString(packed, pos, s));
  EXPECT_EQ(s, std::string(300, 'z'));
  EXPECT_EQ(pos, packed.size());
  EXPECT_FALSE(UnpackAnsiString(packed, pos, s));

  std::uintptr_t n = 0;
  pos = 4 + 4;  // the second field
  ASSERT_TRUE(UnpackNativeUInt(packed, pos, n));
  EXPECT_EQ(n, std::uintptr_t{0xFFFFFFFFu});  // zero-extended, never sign-extended

  const char* cur = packed.data();
  std::size_t left = packed.size();
  ASSERT_TRUE(ReadPackedCardinal(cur, left, u));
  ASSERT_TRUE(ReadPackedCardinal(cur, left, u));
  ASSERT_TRUE(ReadPackedAnsiString(cur, left, s));
  EXPECT_EQ(s, "name");
  EXPECT_EQ(left, packed.size() - 24);
  EXPECT_EQ(cur, packed.data() + 24);
}

TEST(PackValues, ReadersRefuseBadFieldsAndKeepTheirPosition) {
  struct Case {
    const char* what;
    std::string packed;
    bool integerOk;
    bool stringOk;
  };
  const Case cases[] = {
      {"length word 2 is no integer", Bytes({2, 0, 0, 0, 'a', 'b', 0, 0}), false, true},
      {"integer field cut short", Bytes({4, 0, 0, 0, 1, 2, 3}), false, false},
      {"lone length word", Bytes({4, 0, 0, 0}), false, false},
      {"less than a length word", Bytes({0, 0, 0}), false, false},
      {"empty buffer", "", false, false},
      {"negative length", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c', 'd'}), false, false},
      {"most negative length", Bytes({0, 0, 0, 0x80, 'a'}), false, false},
      {"length past the end", Bytes({5, 0, 0, 0, 'a', 'b', 'c', 'd'}), false, false},
      {"largest positive length", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c', 'd'}), false, false},
      {"empty string field", Bytes({0, 0, 0, 0}), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::size_t pos = 0;
    std::int32_t i = 42;
    EXPECT_EQ(UnpackInteger(c.packed, pos, i), c.integerOk);
    EXPECT_EQ(pos, 0u);
    EXPECT_EQ(i, 42);
    std::string s = "stale";
    EXPECT_EQ(UnpackAnsiString(c.packed, pos, s), c.stringOk);
    if (!c.stringOk) {
      EXPECT_EQ(pos, 0u);
      EXPECT_EQ(s, "");
    }
    const char* cur = c.packed.data();
    std::size_t left = c.packed.size();
    std::uint32_t u = 42;
    EXPECT_FALSE(ReadPackedCardinal(cur, left, u));
    EXPECT_EQ(cur, c.packed.data());
    EXPECT_EQ(left, c.packed.size());
    s = "stale";
    EXPECT_EQ(ReadPackedAnsiString(cur, left, s), c.stringOk);
    if (!c.stringOk) {
      EXPECT_EQ(cur, c.packed.data());
      EXPECT_EQ(left, c.packed.size());
      EXPECT_EQ(s, "");
    }
  }
  // A position at or past the end fails without reading.
  const std::string one = PackInteger(1);
  std::size_t pos = 100;
  std::int32_t i = 0;
  std::string s;
  EXPECT_FALSE(UnpackInteger(one, pos, i));
  EXPECT_FALSE(UnpackAnsiString(one, pos, s));
  EXPECT_EQ(pos, 100u);
  // A null cursor is refused whatever count it comes with.
  const char* nul = nullptr;
  std::size_t left = 100;
  std::uint32_t u = 0;
  EXPECT_FALSE(ReadPackedCardinal(nul, left, u));
  EXPECT_FALSE(ReadPackedAnsiString(nul, left, s));
}

TEST(PackValues, Pairs) {
  std::string name = "x", value = "y";
  const std::string three = PackValues({"a", "b", "c"});
  EXPECT_EQ(UnpackAnsiPair(three, 0, name, value), 10);
  EXPECT_EQ(name, "a");
  EXPECT_EQ(value, "b");
  // The lone third field: the name is read, the value is not.
  EXPECT_EQ(UnpackAnsiPair(three, 10, name, value), -1);
  EXPECT_EQ(name, "c");
  EXPECT_EQ(value, "");

  TTwoArrayOfAnsiString pairs{{"old", "row"}};
  EXPECT_EQ(UnpackAnsiPairs(three, pairs), 1);
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0], (BasicNameValue<std::string>{"a", "b"}));

  TTwoArrayOfString wide;
  EXPECT_EQ(UnpackPairs(PackValues({"k1", "v1", "k2", ""}), wide), 2);
  ASSERT_EQ(wide.size(), 2u);
  EXPECT_EQ(wide[1], (BasicNameValue<std::wstring>{L"k2", L""}));
  EXPECT_EQ(UnpackPairs("", wide), 0);
  EXPECT_TRUE(wide.empty());
}

// A buffer whose last byte is the last readable byte of a page: any read past it faults.
class GuardedBuffer {
 public:
  GuardedBuffer() {
    SYSTEM_INFO si;
    ::GetSystemInfo(&si);
    page_ = si.dwPageSize;
    base_ = static_cast<char*>(::VirtualAlloc(nullptr, 2 * page_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old;
    ::VirtualProtect(base_ + page_, page_, PAGE_NOACCESS, &old);
  }
  ~GuardedBuffer() { ::VirtualFree(base_, 0, MEM_RELEASE); }
  std::string_view Place(const std::string& bytes) {
    const std::size_t n = bytes.size() < page_ ? bytes.size() : page_;
    char* start = base_ + page_ - n;
    std::memcpy(start, bytes.data(), n);
    return {start, n};
  }

 private:
  std::size_t page_ = 0;
  char* base_ = nullptr;
};

// Seeded mutations of a realistic message: every reader walks the whole buffer and must
// either refuse a field or stay inside the buffer.
TEST(PackValues, SurviveTruncatedAndMutatedLists) {
  const std::string original =
      PackValues({12345, "ControlCenter", 16, PackValues({0x10203, "tray", L"caption"}), 4711, "",
                  PackValues({"name", "value", "name2", "value2"})});
  GuardedBuffer guard;
  std::mt19937 rng(20261213);
  for (int round = 0; round < 4000; ++round) {
    std::string bytes = original;
    switch (round % 4) {
      case 0:  // truncation
        bytes.resize(rng() % (original.size() + 1));
        break;
      case 1:  // random bytes flipped
        for (int k = 0, n = 1 + static_cast<int>(rng() % 4); k < n; ++k)
          bytes[rng() % bytes.size()] = static_cast<char>(rng());
        break;
      case 2: {  // a length word replaced by an extreme value
        static const std::uint32_t extremes[] = {0x80000000u, 0xFFFFFFFFu, 0x7FFFFFFFu,
                                                 0x7FFFFFFCu, 0xFFFFFFFCu, 0x00010000u};
        const std::uint32_t v = extremes[rng() % std::size(extremes)];
        const std::size_t at = rng() % (bytes.size() - 3);
        std::memcpy(&bytes[at], &v, 4);
        break;
      }
      default:  // truncated after a flip
        bytes[rng() % bytes.size()] = static_cast<char>(rng());
        bytes.resize(rng() % (bytes.size() + 1));
        break;
    }
    const std::string_view view = guard.Place(bytes);

    for (std::size_t pos = 0; pos <= view.size();) {
      const std::size_t before = pos;
      std::int32_t i;
      std::string s;
      std::size_t p2 = pos;
      if (UnpackInteger(view, p2, i)) {
        EXPECT_EQ(p2, before + 8);
      }
      std::uint32_t u32 = 0;
      std::uintptr_t native = 0;
      std::size_t p3 = pos, p4 = pos;
      EXPECT_EQ(UnpackCardinal(view, p3, u32), UnpackNativeUInt(view, p4, native));
      EXPECT_EQ(p3, p4);
      EXPECT_EQ(std::uintptr_t{u32}, native);
      p2 = pos;
      if (UnpackAnsiString(view, p2, s)) {
        EXPECT_EQ(p2, before + 4 + s.size());
        EXPECT_LE(p2, view.size());
      } else {
        EXPECT_EQ(p2, before);
        EXPECT_TRUE(s.empty());
      }
      std::string a, b;
      const std::ptrdiff_t next = UnpackAnsiPair(view, pos, a, b);
      EXPECT_TRUE(next == -1 || (next >= static_cast<std::ptrdiff_t>(pos + 8) &&
                                 next <= static_cast<std::ptrdiff_t>(view.size())));
      pos = p2 > before ? p2 : before + 1;
    }

    const char* cur = view.data();
    std::size_t left = view.size();
    for (;;) {
      std::uint32_t u;
      std::string s;
      const char* c2 = cur;
      std::size_t l2 = left;
      if (ReadPackedCardinal(c2, l2, u)) {
        EXPECT_EQ(l2, left - 8);
      }
      if (!ReadPackedAnsiString(cur, left, s)) break;
      EXPECT_EQ(cur, view.data() + (view.size() - left));
    }

    const auto* bytesCur = reinterpret_cast<const std::uint8_t*>(view.data());
    left = view.size();
    for (;;) {
      std::uint32_t u;
      std::string s;
      const std::uint8_t* c2 = bytesCur;
      std::size_t l2 = left;
      ReadPackedCardinal(c2, l2, u);
      if (!ReadPackedAnsiString(bytesCur, left, s)) break;
    }

    TTwoArrayOfAnsiString pairs;
    EXPECT_LE(static_cast<std::size_t>(UnpackAnsiPairs(view, pairs)), view.size() / 8);
    TTwoArrayOfString wide;
    UnpackPairs(view, wide);
  }
}

}  // namespace
}  // namespace cadrelle

#include <gtest/gtest.h>

#include "support/os/version_flags.h"
#include "ui/core/converters/converter.h"
#include "ui/core/converters/converter_services.h"
#include "ui/core/dataflow/dataflow_interfaces.h"
#include "ui/core/element/ui_element.h"
#include "ui/tests/ui_test_support.h"

namespace cadrelle {
namespace {

class ConvertersTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureUIClasses(); }
  void TearDown() override {
    ResetConverterServices();
    RestoreDetectedWindowsVersion();
  }
};

RefPtr<IUIDataConverter> MakeConverter(std::string_view typeText) {
  RefPtr<IUIDataConverter> c = CreateBOMObject(typeText, "").Query<IUIDataConverter>();
  EXPECT_TRUE(c) << typeText;
  return c;
}

Value Convert(std::string_view typeText, const Value& value, const Value& start = Value()) {
  RefPtr<IUIDataConverter> c = MakeConverter(typeText);
  Value result = start;
  if (c) c->Convert(value, result);
  return result;
}

std::string Show(const Value& v) {
  if (v.IsEmpty()) return "(empty)";
  if (v.IsInterface()) return "(interface)";
  return v.ToAnsi();
}

struct Case {
  const char* type;  // type text with the converter's params as a descriptor
  Value value;
  Value start;
  Value expected;  // compared with ValuesEqual, and by kind when empty
};

void RunTable(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " <- " + Show(c.value));
    Value got = Convert(c.type, c.value, c.start);
    if (c.expected.IsEmpty()) {
      EXPECT_TRUE(got.IsEmpty()) << Show(got);
    } else {
      EXPECT_TRUE(!got.IsEmpty() && ValuesEqual(got, c.expected))
          << "got " << Show(got) << ", expected " << Show(c.expected);
    }
  }
}

TEST_F(ConvertersTest, EveryTypeNameCreatesAConverterNamedConverter) {
  const char* names[] = {"direct_copy",  "if_equal",     "if_unequal", "uielement_request",
                         "convert_hotkey", "convert_size", "file_folders_path_converter",
                         "changescale",  "convert_mouse", "get_display_value", "advanced_access",
                         "not_advanced_access", "uncond_set", "alter_source", "bittest", "bitset",
                         "expand_string", "str_to_hex", "localized_switch", "file_path",
                         "duration", "has_not_param", "has_param", "os_version_check",
                         "check_to_set", "scale", "token_filter"};
  EXPECT_EQ(std::size(names), 27u);
  for (const char* name : names) {
    RefPtr<IUIDataConverter> c = MakeConverter(name);
    ASSERT_TRUE(c) << name;
    EXPECT_EQ(c->GetName(), "converter");
    EXPECT_EQ(c->GetTypeName(), name);
    auto node = c.Query<TBOMObject>();
    EXPECT_EQ(node->GetElementTag(), "converter") << name;
  }
}

TEST_F(ConvertersTest, TestsAndFixedValues) {
  RunTable({
      {"direct_copy", Value(L"abc"), Value(), Value(L"abc")},
      // A stored text -1 equals the integer -1.
      {"if_equal{ValueToCheck=-1\\ValueToSet=yes}", Value(-1), Value(), Value("yes")},
      {"if_equal{ValueToCheck=1\\ValueToSet=yes}", Value(2), Value(), Value()},
      {"if_equal{ValueToCheck=1\\ValueToSet=yes}", Value(2), Value(7), Value(7)},
      {"if_equal{ValueToCheck=1\\ValueToSet=yes\\ValueToSetElse=no}", Value(2), Value(), Value("no")},
      {"if_equal{ValueToCheck=abc\\ValueToSet=yes}", Value("ABC"), Value(), Value()},
      {"if_unequal{ValueToCheck=1\\ValueToSet=yes}", Value(2), Value(), Value("yes")},
      {"if_unequal{ValueToCheck=1\\ValueToSet=yes}", Value(1), Value(7), Value(7)},
      {"uncond_set{ValueToSet=x}", Value(5), Value(), Value("x")},
      {"uncond_set", Value(5), Value(7), Value()},
      {"bittest", Value(12345), Value(), Value(true)},
      {"bittest{BitMask=16}", Value(8), Value(), Value(false)},
      {"bittest{BitMask=16}", Value(24), Value(), Value(true)},
      {"bitset{BitMask=1\\ClearMask=19}", Value(true), Value(22), Value(5)},
      {"bitset{BitMask=1\\ClearMask=19}", Value(false), Value(22), Value(22)},
      {"bitset{BitMask=8}", Value(true), Value(), Value(8)},
      {"scale", Value(1), Value(), Value("x1")},
      {"scale", Value(0), Value(), Value("1/2")},
      {"scale", Value(-2), Value(), Value("1/4")},
      {"scale", Value("zoom"), Value(), Value("x1")},
      {"token_filter{FilteringMode=accept\\ValueToCheck=name;caption}", Value("name"), Value(), Value(true)},
      {"token_filter{FilteringMode=accept\\ValueToCheck=name}", Value("filename"), Value(), Value(false)},
      {"token_filter{FilteringMode=accept\\ValueToCheck=name}", Value("Name"), Value(), Value(false)},
      {"token_filter{ValueToCheck=name;caption}", Value("caption"), Value(), Value(false)},
      {"token_filter{ValueToCheck=name}", Value("class"), Value(), Value(true)},
  });
}

TEST_F(ConvertersTest, AlterSourceFollowsTheAutomationArithmetic) {
  RunTable({
      {"alter_source{Operation=+\\Value=3}", Value(4), Value(), Value(7)},
      {"alter_source{Operation=+}", Value(4), Value(), Value(4)},
      {"alter_source{Operation={+}\\Value={ >}}", Value("x"), Value(), Value("x >")},
      {"alter_source{Operation=0+\\Value={< }}", Value("x"), Value(), Value("< x")},
      {"alter_source{Operation=*\\Value=3}", Value(4), Value(), Value(12)},
      {"alter_source{Operation=*}", Value(4), Value(), Value(4)},
      {"alter_source{Operation=/\\Value=4}", Value(2), Value(), Value(0.5)},
      {"alter_source{Operation=neg\\Value=10}", Value(3), Value(), Value(7)},
      {"alter_source{Operation=neg}", Value(3), Value(), Value(-3)},
      {"alter_source{Operation=rev}", Value(4), Value(), Value(0.25)},
      {"alter_source{Operation=not}", Value(true), Value(), Value(false)},
      {"alter_source{Operation=not}", Value(0), Value(), Value(true)},
      {"alter_source", Value(4), Value(9), Value(4)},
      {"alter_source{Operation=NOT}", Value(4), Value(9), Value(9)},
  });
  // A number that overflows 32 bits stays exact.
  EXPECT_EQ(Convert("alter_source{Operation=*\\Value=65536}", Value(65536)).ToInt64(), 4294967296LL);
  // Errors leave the converter: a text that is no number and a division by zero.
  EXPECT_THROW(Convert("alter_source{Operation=*\\Value=3}", Value("abc")), ConversionError);
  EXPECT_THROW(Convert("alter_source{Operation=/\\Value=0}", Value(3)), ConversionError);
  EXPECT_THROW(Convert("bittest{BitMask=1}", Value("abc")), ConversionError);
}

TEST_F(ConvertersTest, ParamPresenceAndWindowsVersion) {
  RefPtr<IBOMObject> node = CreateBOMObject("object{Custom=1}", "n");
  const Value object = Value::Interface(RefPtr<IUnknownLike>(node.get()));
  RunTable({
      {"has_param{ParamName=custom}", object, Value(), Value(true)},
      {"has_param{ParamName=Other}", object, Value(), Value(false)},
      {"has_not_param{ParamName=Other}", object, Value(), Value(true)},
      {"has_param", object, Value(), Value(false)},
      {"has_param{ParamName=Custom}", Value("text"), Value(3), Value(3)},
  });

  OverrideWindowsVersionForTests(6, 1, 7601, 0);
  RunTable({
      {"os_version_check{MinMajorVersion=6\\MinMinorVersion=1}", Value(0), Value(), Value(true)},
      {"os_version_check{MinMajorVersion=6\\MinMinorVersion=2}", Value(0), Value(), Value(false)},
      {"os_version_check{MaxMajorVersion=6\\MaxMinorVersion=0}", Value(0), Value(), Value(false)},
      {"os_version_check{MaxMajorVersion=6\\MaxMinorVersion=1}", Value(0), Value(), Value(true)},
      {"os_version_check{MinMajorVersion=5\\MaxMajorVersion=10}", Value(0), Value(), Value(true)},
      {"os_version_check", Value(0), Value(), Value(true)},
  });
}

TEST_F(ConvertersTest, HotKeyPieces) {
  RunTable({
      {"convert_hotkey{ConvertMode=decode_keyvalue}", Value("Ctrl+Alt+65"), Value(), Value(65)},
      {"convert_hotkey{ConvertMode=DECODE_KEYVALUE}", Value(""), Value(), Value(65535)},
      {"convert_hotkey{ConvertMode=decode_shiftstate\\ShiftState=Ctrl}", Value("ctrl+65"), Value(), Value(true)},
      {"convert_hotkey{ConvertMode=decode_shiftstate\\ShiftState=Shift}", Value("Ctrl+65"), Value(), Value(false)},
      {"convert_hotkey{ConvertMode=decode_shiftstate}", Value(""), Value(), Value(true)},
      {"convert_hotkey{ConvertMode=decode_shiftstate}", Value("Ctrl+65"), Value(), Value(false)},
      {"convert_hotkey{ConvertMode=decode_shiftstate\\ShiftState=Off}", Value("Ctrl+65"), Value(), Value(true)},
      {"convert_hotkey{ConvertMode=encode_shiftstate\\ShiftState=Alt}", Value(true), Value("Ctrl+65"), Value("Ctrl+Alt+65")},
      {"convert_hotkey{ConvertMode=encode_shiftstate\\ShiftState=Ctrl}", Value(false), Value("Ctrl+Alt+65"), Value("Alt+65")},
      {"convert_hotkey{ConvertMode=encode_shiftstate\\ShiftState=Off}", Value(true), Value("Win+65"), Value("Win+65")},
      {"convert_hotkey{ConvertMode=encode_keyvalue}", Value(66), Value("Shift+65"), Value("Shift+66")},
      // A key box's modifiers join the hot key's, never its key (Ctrl+F9 was stored as key 16504).
      {"convert_hotkey{ConvertMode=encode_keyvalue}", Value(0x4078), Value("Win+65"), Value("Win+Ctrl+120")},
      {"convert_hotkey{ConvertMode=encode_keyvalue}", Value(0x4078), Value(""), Value("Ctrl+120")},
      {"convert_hotkey{ConvertMode=encode_keyvalue}", Value(0xA021), Value("Ctrl+65"), Value("Ctrl+Shift+Alt+33")},
      {"convert_hotkey{ConvertMode=encode_keyvalue}", Value(0x1000 | 190), Value("0"), Value("Win+190")},
      {"convert_hotkey{ConvertMode=encode_keyvalue}", Value(0x4000), Value("Alt+65"), Value("Alt+0")},
      {"convert_hotkey{ConvertMode=encode_shortcut}", Value(19), Value(), Value("Pause")},
      {"convert_hotkey{ConvertMode=hotkey_to_text}", Value("Ctrl+19"), Value(), Value("Ctrl+Pause")},
      {"convert_hotkey{ConvertMode=text_to_hotkey}", Value("Ctrl+Pause"), Value(), Value("Ctrl+19")},
      // Keys by Windows' names, not their numbers; the menus' short names of older texts still read.
      {"convert_hotkey{ConvertMode=hotkey_to_text}", Value("Win+190"), Value(), Value("Win+.")},
      {"convert_hotkey{ConvertMode=hotkey_to_text}", Value("Ctrl+Alt+109"), Value(), Value("Ctrl+Alt+Num -")},
      {"convert_hotkey{ConvertMode=hotkey_to_text}", Value("Shift+99"), Value(), Value("Shift+Num 3")},
      {"convert_hotkey{ConvertMode=text_to_hotkey}", Value("Ctrl+Alt+Num -"), Value(), Value("Ctrl+Alt+109")},
      {"convert_hotkey{ConvertMode=text_to_hotkey}", Value("win+page up"), Value(), Value("Win+33")},
      {"convert_hotkey{ConvertMode=text_to_hotkey}", Value("Alt+BkSp"), Value(), Value("Alt+8")},
      {"convert_hotkey{ConvertMode=text_to_hotkey}", Value("Shift+3"), Value(), Value("Shift+51")},
      {"convert_hotkey{ConvertMode=other}", Value("Ctrl+65"), Value(3), Value(3)},
  });
  // Display and stored forms turn into each other for a letter key.
  const Value display = Convert("convert_hotkey{ConvertMode=hotkey_to_text}", Value("Win+Shift+65"));
  EXPECT_EQ(Convert("convert_hotkey{ConvertMode=text_to_hotkey}", display).ToAnsi(), "Win+Shift+65");
}

// The hot-key box holds the key with Ctrl, Shift and Alt; the Win modifier lives in a check
// box beside it, so writing the box keeps the Win bit of the text it replaces.
TEST_F(ConvertersTest, HotKeyBoxValue) {
  RunTable({
      {"convert_hotkey{ConvertMode=decode_hotkey_box}", Value("Win+Ctrl+Alt+65"), Value(), Value(0xC000 | 65)},
      {"convert_hotkey{ConvertMode=decode_hotkey_box}", Value("Shift+120"), Value(), Value(0x2000 | 120)},
      {"convert_hotkey{ConvertMode=decode_hotkey_box}", Value("0"), Value(3), Value(0)},
      {"convert_hotkey{ConvertMode=decode_hotkey_box}", Value("Win+0"), Value(), Value(0)},
      {"convert_hotkey{ConvertMode=decode_hotkey_box}", Value("Ctrl+x"), Value(), Value(0)},
      {"convert_hotkey{ConvertMode=decode_hotkey_box}", Value("Ctrl+300"), Value(), Value(0)},
      {"convert_hotkey{ConvertMode=encode_hotkey_box}", Value(0x4000 | 66), Value("Win+Shift+65"), Value("Win+Ctrl+66")},
      {"convert_hotkey{ConvertMode=encode_hotkey_box}", Value(0xA000 | 120), Value("0"), Value("Shift+Alt+120")},
      {"convert_hotkey{ConvertMode=encode_hotkey_box}", Value(0x2000 | 66), Value("Win+0"), Value("Win+Shift+66")},
      {"convert_hotkey{ConvertMode=encode_hotkey_box}", Value(66), Value("Win+x"), Value("66")},
      {"convert_hotkey{ConvertMode=encode_hotkey_box}", Value(0), Value("Win+Ctrl+65"), Value("0")},
      {"convert_hotkey{ConvertMode=encode_hotkey_box}", Value(0x4000), Value("Win+65"), Value("0")},
  });
}

TEST_F(ConvertersTest, SizePieces) {
  RunTable({
      {"convert_size{ConvertMode=decode_value\\Measure=Width}", Value("640x0_50%m"), Value(), Value(640)},
      {"convert_size{ConvertMode=decode_value\\Measure=Height}", Value("640x0_50%m"), Value(), Value(50)},
      {"convert_size{ConvertMode=decode_value\\Measure=Height}", Value("640"), Value(), Value()},
      {"convert_size{ConvertMode=decode_check\\Measure=Height}", Value("640x0_50%m"), Value(), Value(false)},
      {"convert_size{ConvertMode=decode_check\\Measure=Width}", Value(" 640 x 50 "), Value(), Value(true)},
      {"convert_size{ConvertMode=decode_measure\\Measure=Height}", Value("640x50%M"), Value(), Value("monitor_percents")},
      {"convert_size{ConvertMode=decode_measure\\Measure=Width}", Value("40%x50"), Value(), Value("percents")},
      {"convert_size{ConvertMode=decode_measure\\Measure=width}", Value("40%x50"), Value(), Value("pixels")},
      {"convert_size{ConvertMode=encode_check\\Measure=Height}", Value(false), Value("640x50%"), Value("640x0_50%")},
      {"convert_size{ConvertMode=encode_value\\Measure=Width}", Value(800), Value("0_640x50%m"), Value("0_800x50%m")},
      {"convert_size{ConvertMode=encode_measure\\Measure=Width}", Value("PERCENTS"), Value("640x50"), Value("640%x50")},
      {"convert_size{ConvertMode=encode_measure\\Measure=Height}", Value("pixels"), Value("640"), Value("640")},
      {"convert_size{ConvertMode=display_value\\Measure=Width}", Value("640x0_50"), Value(), Value("640px")},
      {"convert_size{ConvertMode=display_value\\Measure=Height}", Value("640x0_50"), Value(), Value("-")},
      {"convert_size{ConvertMode=display_value\\Measure=Height}", Value("640x50%m"), Value(), Value("50%m")},
      {"convert_size{ConvertMode=display_list}", Value("640x480;;50%x0_20%m"), Value(), Value("640 x 480;50% x -;")},
  });
  EXPECT_THROW(Convert("convert_size{ConvertMode=decode_value\\Measure=Width}", Value("wide x 5")),
               ConversionError);
}

TEST_F(ConvertersTest, HexAndPathForms) {
  const std::string separator(25, '-');
  RunTable({
      {"str_to_hex{ConvertMode=str_to_hex}", Value("Az"), Value(), Value("417A")},
      {"str_to_hex{ConvertMode=hex_to_str}", Value("417a"), Value(), Value("Az")},
      {"str_to_hex{ConvertMode=hex_to_str}", Value("41G1"), Value(), Value("")},
      {"str_to_hex{ConvertMode=hex_to_str}", Value("417"), Value(), Value("")},
      {"str_to_hex{ConvertMode=WIDE_STR_TO_HEX}", Value(L"A\u00e9"), Value(), Value("4100E900")},
      {"str_to_hex{ConvertMode=hex_to_wide_str}", Value("4100e900"), Value(), Value(L"A\u00e9")},
      {"str_to_hex{ConvertMode=hex_to_wide_str}", Value("41000"), Value(), Value(L"")},
      {"file_folders_path_converter{ConvertMode=caption_encode}", Value(L"C:\\"), Value(), Value("43003A005C00")},
      {"file_folders_path_converter{ConvertMode=caption_decode}", Value("43003a005C00"), Value(), Value(L"C:\\")},
      {"file_folders_path_converter{ConvertMode=path_decode}", Value("{\\pidl=0102\\caption=4100}"), Value(), Value(L"A")},
      {"file_folders_path_converter{ConvertMode=path_decode}", Value(separator), Value(), Value(separator)},
      {"file_folders_path_converter{ConvertMode=path_encode}", Value(L"D"), Value("4300"), Value("4400")},
      {"file_folders_path_converter{ConvertMode=path_encode}", Value(L"D"), Value(separator), Value(separator)},
      {"file_folders_path_converter{ConvertMode=path_encode}", Value(L"D"), Value("\\pidl=01"), Value("\\pidl=01")},
      {"file_folders_path_converter{ConvertMode=path_check}", Value("4300"), Value(), Value(true)},
      {"file_folders_path_converter{ConvertMode=path_check}", Value(separator), Value(), Value(false)},
      {"file_folders_path_converter{ConvertMode=path_check}", Value("{\\pidl=01}"), Value(), Value(false)},
      {"file_folders_path_converter{ConvertMode=Caption_Decode}", Value("4300"), Value(5), Value(5)},
      {"file_path{ConvertMode=extract_file_name}", Value("C:\\a\\b.txt"), Value(), Value("b.txt")},
      {"file_path{ConvertMode=EXTRACT_FILE_PATH}", Value("C:\\a\\b.txt"), Value(), Value("C:\\a\\")},
      {"file_path{ConvertMode=extract_file_ext}", Value("C:\\a.d\\b.txt"), Value(), Value(".txt")},
      {"file_path{ConvertMode=extract_file_ext}", Value("C:\\a.d\\b"), Value(), Value("")},
  });
  GetConverterServices().programFolder = [] { return std::wstring(L"C:\\Prog\\"); };
  RunTable({
      {"file_path{ConvertMode=cut_program_path}", Value("c:\\PROG\\skins\\a.png;C:\\Prog\\b"), Value(),
       Value("skins\\a.png;b")},
      {"file_path{ConvertMode=cut_program_path}", Value("D:\\Prog\\x"), Value(), Value("D:\\Prog\\x")},
  });
}

TEST_F(ConvertersTest, DurationsAndScales) {
  GetConverterServices().decimalSeparator = [] { return L','; };
  RunTable({
      {"duration{ConvertMode=text_to_value\\TimeUnits=m\\TargetTimeUnits=s}", Value("1,5"), Value(), Value(90)},
      {"duration{ConvertMode=text_to_value\\TimeUnits=m\\TargetTimeUnits=s}", Value("1.5"), Value(), Value(90)},
      {"duration{ConvertMode=text_to_value\\TimeUnits=s}", Value("2.5"), Value(), Value(2500)},
      {"duration{ConvertMode=text_to_value\\TimeUnits=ms}", Value("2.5"), Value(), Value(2)},
      {"duration{ConvertMode=text_to_value\\TimeUnits=ms}", Value("3.5"), Value(), Value(4)},
      {"duration{ConvertMode=text_to_value}", Value("soon"), Value(), Value(0)},
      {"duration{ConvertMode=value_to_text\\TimeUnits=s\\TargetTimeUnits=m}", Value(90), Value(), Value("1,5")},
      {"duration{ConvertMode=value_to_text\\TimeUnits=h}", Value(5400000), Value(), Value("1,5")},
      {"duration{ConvertMode=value_to_text\\TimeUnits=days}", Value(3000), Value(), Value("3")},
      {"duration{ConvertMode=other}", Value(3000), Value(1), Value(1)},
  });

  GetConverterServices().languageString = [](std::wstring_view id, std::wstring_view) {
    return L"<" + std::wstring(id) + L">";
  };
  RunTable({
      {"convert_mouse{ConvertMode=shiftstate_to_text}", Value(256 + 128 + 8 + 4), Value(), Value("Win+Ctrl+Shift+Alt+")},
      {"convert_mouse{ConvertMode=shiftstate_to_text}", Value(4), Value(), Value("Shift+")},
      {"convert_mouse{ConvertMode=MouseButton_To_Text}", Value(2 + 16), Value(), Value("<CV_Right>")},
      {"convert_mouse{ConvertMode=mousebutton_to_text}", Value(16), Value(), Value("<CV_Middle>")},
      {"convert_mouse{ConvertMode=mousebutton_to_text}", Value(32), Value(), Value("")},
  });

  int ppi = 144, font = 8;
  GetConverterServices().pixelsPerInch = [&](IBOMObject*) { return ppi; };
  GetConverterServices().uiFontSize = [&] { return font; };
  EXPECT_EQ(Convert("changescale", Value(10)).ToInt32(), 15);
  EXPECT_EQ(Convert("changescale", Value(-5)).ToInt32(), -8);  // halves away from zero
  ppi = 96;
  EXPECT_EQ(Convert("changescale", Value("10")).ToAnsi(), "10");  // unchanged, kind and all
  font = 10;
  EXPECT_EQ(Convert("changescale", Value(8)).ToInt32(), 10);
  font = 0;
  EXPECT_EQ(Convert("changescale", Value(8)).ToInt32(), 8);
}

}  // namespace
}  // namespace cadrelle

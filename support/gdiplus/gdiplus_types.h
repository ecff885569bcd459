#pragma once
// Value types and enumerations of the flat GDI+ interface, laid out as gdiplus.dll expects them.
// The system headers are not used: the wrapper binds gdiplus.dll at run time and needs only
// these layouts.
#include <windows.h>
#include <objidl.h>

#include <cstdint>

namespace cadrelle::gdiplus {

// Opaque native objects.
struct GpGraphics;
struct GpImage;
struct GpBitmap;
struct GpImageAttributes;
struct GpBrush;
struct GpSolidFill;
struct GpCachedBitmap;
using NativeHandle = void*;

enum Status : int {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
  PropertyNotFound = 19,
  PropertyNotSupported = 20,
};

// A 0xAARRGGBB value; in memory the bytes are B, G, R, A.
struct TGpColor {
  std::uint32_t C = 0;

  static constexpr TGpColor FromArgb(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) noexcept {
    return {static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
            static_cast<std::uint32_t>(g) << 8 | b};
  }
  constexpr std::uint8_t B() const noexcept { return static_cast<std::uint8_t>(C); }
  constexpr std::uint8_t G() const noexcept { return static_cast<std::uint8_t>(C >> 8); }
  constexpr std::uint8_t R() const noexcept { return static_cast<std::uint8_t>(C >> 16); }
  constexpr std::uint8_t A() const noexcept { return static_cast<std::uint8_t>(C >> 24); }
  friend constexpr bool operator==(TGpColor a, TGpColor b) noexcept { return a.C == b.C; }
};

struct TSizeF {
  float Width = 0, Height = 0;
};
struct TSizeI {
  INT Width = 0, Height = 0;
};
struct TPointF {
  float X = 0, Y = 0;
};
struct TPointI {
  INT X = 0, Y = 0;
};
struct TRectF {
  float X = 0, Y = 0, Width = 0, Height = 0;
  TPointF Point() const noexcept { return {X, Y}; }
  TSizeF Size() const noexcept { return {Width, Height}; }
};
struct TRectI {
  INT X = 0, Y = 0, Width = 0, Height = 0;
  TPointI Point() const noexcept { return {X, Y}; }
  TSizeI Size() const noexcept { return {Width, Height}; }
};

// Variable-length records: Entries and Parameter are the first of Count elements.
struct ColorPalette {
  UINT Flags;
  UINT Count;
  std::uint32_t Entries[1];
};
struct EncoderParameter {
  GUID Guid;
  ULONG NumberOfValues;
  ULONG Type;
  void* Value;
};
struct EncoderParameters {
  UINT Count;
  EncoderParameter Parameter[1];
};
struct PropertyItem {
  PROPID id;
  ULONG length;
  WORD type_;
  void* value;
};
struct BitmapData {
  UINT Width;
  UINT Height;
  INT Stride;
  INT PixelFormat;
  void* Scan0;
  UINT_PTR Reserved;
};
struct ColorMatrix {
  float m[5][5];
};

// Pixel formats are plain integers with GDI+'s values.
using PixelFormat = INT;
constexpr PixelFormat kPixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat kPixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat kPixelFormat32bppPARGB = 0x000E200B;

enum CompositingMode : int { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };
enum InterpolationMode : int {
  InterpolationModeInvalid = -1,
  InterpolationModeDefault = 0,
  InterpolationModeLowQuality = 1,
  InterpolationModeHighQuality = 2,
  InterpolationModeBilinear = 3,
  InterpolationModeBicubic = 4,
  InterpolationModeNearestNeighbor = 5,
  InterpolationModeHighQualityBilinear = 6,
  InterpolationModeHighQualityBicubic = 7,
};
enum SmoothingMode : int {
  SmoothingModeInvalid = -1,
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
};
enum PixelOffsetMode : int {
  PixelOffsetModeInvalid = -1,
  PixelOffsetModeDefault = 0,
  PixelOffsetModeHighSpeed = 1,
  PixelOffsetModeHighQuality = 2,
  PixelOffsetModeNone = 3,
  PixelOffsetModeHalf = 4,
};
enum Unit_ : int {
  UnitWorld = 0,
  UnitDisplay = 1,
  UnitPixel = 2,
  UnitPoint = 3,
  UnitInch = 4,
  UnitDocument = 5,
  UnitMillimeter = 6,
};
enum CombineMode : int {
  CombineModeReplace = 0,
  CombineModeIntersect = 1,
  CombineModeUnion = 2,
  CombineModeXor = 3,
  CombineModeExclude = 4,
  CombineModeComplement = 5,
};
enum ImageType : int { ImageTypeUnknown = 0, ImageTypeBitmap = 1, ImageTypeMetafile = 2 };
enum RotateFlipType : int {
  RotateNoneFlipNone = 0,
  Rotate90FlipNone = 1,
  Rotate180FlipNone = 2,
  Rotate270FlipNone = 3,
  RotateNoneFlipX = 4,
  Rotate90FlipX = 5,
  Rotate180FlipX = 6,
  Rotate270FlipX = 7,
};
enum ColorAdjustType : int {
  ColorAdjustTypeDefault = 0,
  ColorAdjustTypeBitmap = 1,
  ColorAdjustTypeBrush = 2,
  ColorAdjustTypePen = 3,
  ColorAdjustTypeText = 4,
};
enum ColorMatrixFlags : int {
  ColorMatrixFlagsDefault = 0,
  ColorMatrixFlagsSkipGrays = 1,
  ColorMatrixFlagsAltGray = 2,
};
enum ImageLockMode : UINT {
  ImageLockModeRead = 1,
  ImageLockModeWrite = 2,
  ImageLockModeUserInputBuf = 4,
};

// Callbacks GDI+ polls while drawing or making a thumbnail; TRUE stops it.
using DrawImageAbort = BOOL(WINAPI*)(void* data);
using GetThumbnailImageAbort = DrawImageAbort;

}  // namespace cadrelle::gdiplus

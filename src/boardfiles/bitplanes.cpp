#include "boardfiles/bitplanes.h"

#include <QImage>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

QString BoardSizeProblem(int widthModules, int heightModules) {
  if (widthModules < 0 || heightModules < 0 || PlaneBytes(widthModules, heightModules) > kPlaneSlotBytes)
    return QString("The board size %1 × %2 modules cannot be shown: a board picture holds at most %3 modules.")
        .arg(widthModules)
        .arg(heightModules)
        .arg(kMaxPlaneModules);
  return {};
}

namespace {

// Where the red and green bytes of a pixel lie in a scan line of each format we read directly.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr int kRgb32Red = 2, kRgb32Green = 1;  // bytes B, G, R, A of 0xAARRGGBB
#else
constexpr int kRgb32Red = 1, kRgb32Green = 2;
#endif
constexpr int kRgb888Red = 0, kRgb888Green = 1;

inline uint8_t lit(uint8_t colourByte) { return colourByte >= kLitThreshold ? 1 : 0; }

struct Region {
  int firstColumn, firstRow, widthModules, heightModules;
  int pixelWidth() const { return widthModules * kLedsPerModule; }
  int pixelHeight() const { return heightModules * kLedsPerModule; }
};

// One picture row of `pixels` pixels (a multiple of 16) in row order: bit m of output byte i
// is pixel 8i + m. The plane taken from the byte at RedAt goes to `first`, the one at GreenAt
// to `second` (swapping the colours swaps the outputs).
template <int Bpp, int RedAt, int GreenAt>
void rowBitsPlain(const uchar* line, int pixels, uint8_t* first, uint8_t* second) {
  for (int i = 0; i < pixels / 8; ++i, line += 8 * Bpp) {
    uint8_t ra = 0, rb = 0;
    for (int m = 0; m < 8; ++m) {
      ra |= uint8_t(lit(line[m * Bpp + RedAt]) << m);
      rb |= uint8_t(lit(line[m * Bpp + GreenAt]) << m);
    }
    first[i] = ra;
    second[i] = rb;
  }
}

#if defined(__SSE2__)
// One bit per byte of a 16-byte load: set where the byte reaches the threshold.
inline uint32_t litMask(__m128i bytes) {
  const __m128i threshold = _mm_set1_epi8(char(kLitThreshold));
  return uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(bytes, threshold), bytes)));
}

// For 4 pixels of 3 bytes (12 mask bits): the 4 bits of the byte at RedAt in the low nibble and
// those of the byte at GreenAt in the high nibble.
template <int RedAt, int GreenAt>
constexpr std::array<uint8_t, 4096> makeTriples() {
  std::array<uint8_t, 4096> t{};
  for (int bits = 0; bits < 4096; ++bits)
    for (int p = 0; p < 4; ++p) {
      if (bits & (1 << (3 * p + RedAt))) t[size_t(bits)] |= uint8_t(1 << p);
      if (bits & (1 << (3 * p + GreenAt))) t[size_t(bits)] |= uint8_t(0x10 << p);
    }
  return t;
}

template <int Bpp, int RedAt, int GreenAt>
void rowBits(const uchar* line, int pixels, uint8_t* first, uint8_t* second) {
  if constexpr (Bpp == 3) {
    // 16 pixels are 48 bytes: compare all of them, then sort the mask bits by colour.
    static constexpr std::array<uint8_t, 4096> triples = makeTriples<RedAt, GreenAt>();
    for (int i = 0; i < pixels / 16; ++i, line += 48) {
      const uint64_t mask = uint64_t(litMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line)))) |
                            uint64_t(litMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line + 16)))) << 16 |
                            uint64_t(litMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line + 32)))) << 32;
      uint32_t a = 0, b = 0;
      for (int c = 0; c < 4; ++c) {
        const uint8_t v = triples[(mask >> (12 * c)) & 0xFFF];
        a |= uint32_t(v & 0x0F) << (4 * c);
        b |= uint32_t(v >> 4) << (4 * c);
      }
      first[2 * i] = uint8_t(a);
      first[2 * i + 1] = uint8_t(a >> 8);
      second[2 * i] = uint8_t(b);
      second[2 * i + 1] = uint8_t(b >> 8);
    }
  } else if constexpr (Bpp == 4) {
    // 16 pixels of 0xAARRGGBB: gather each colour's bytes into one register, then compare.
    const __m128i low = _mm_set1_epi32(0xFF);
    auto colour = [&](const __m128i* p, int shift) {
      const __m128i s = _mm_cvtsi32_si128(shift);
      auto take = [&](int k) { return _mm_and_si128(_mm_srl_epi32(_mm_loadu_si128(p + k), s), low); };
      return _mm_packus_epi16(_mm_packs_epi32(take(0), take(1)), _mm_packs_epi32(take(2), take(3)));
    };
    constexpr int shiftRed = RedAt * 8, shiftGreen = GreenAt * 8;  // byte offset in the little-endian word
    for (int i = 0; i < pixels / 16; ++i, line += 64) {
      const __m128i* p = reinterpret_cast<const __m128i*>(line);
      const uint32_t a = litMask(colour(p, shiftRed));
      const uint32_t b = litMask(colour(p, shiftGreen));
      first[2 * i] = uint8_t(a);
      first[2 * i + 1] = uint8_t(a >> 8);
      second[2 * i] = uint8_t(b);
      second[2 * i + 1] = uint8_t(b >> 8);
    }
  }
}
#else
template <int Bpp, int RedAt, int GreenAt>
void rowBits(const uchar* line, int pixels, uint8_t* first, uint8_t* second) {
  rowBitsPlain<Bpp, RedAt, GreenAt>(line, pixels, first, second);
}
#endif

// Turns 8 bytes (byte m = row m, bit k = column k) into 8 bytes (byte k = column k, bit m = row m).
inline uint64_t transpose8x8(uint64_t x) {
  uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAULL;
  x = x ^ t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCULL;
  x = x ^ t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ULL;
  return x ^ t ^ (t << 28);
}

template <int Bpp, int RedAt, int GreenAt>
void encodeInside(const QImage& image, const Region& r, ScanOrder order, uint8_t* first, uint8_t* second) {
  const int w = r.pixelWidth(), h = r.pixelHeight();
  const int rowBytes = w / 8;
  auto lineAt = [&](int yy) { return image.constScanLine(r.firstRow + yy) + r.firstColumn * Bpp; };
  if (order == ScanOrder::Rows) {
    for (int yy = 0; yy < h; ++yy) rowBits<Bpp, RedAt, GreenAt>(lineAt(yy), w, first + yy * rowBytes, second + yy * rowBytes);
    return;
  }
  // Column order: eight rows at a time are encoded in row order, then each 8 × 8 block of bits
  // is turned so that it gives one byte of eight columns.
  const int columnBytes = h / 8;
  std::vector<uint8_t> rows(size_t(16 * rowBytes));
  uint8_t* rowsA = rows.data();
  uint8_t* rowsB = rows.data() + 8 * rowBytes;
  for (int group = 0; group < columnBytes; ++group) {
    for (int m = 0; m < 8; ++m)
      rowBits<Bpp, RedAt, GreenAt>(lineAt(group * 8 + m), w, rowsA + m * rowBytes, rowsB + m * rowBytes);
    for (int i = 0; i < rowBytes; ++i) {
      uint64_t a = 0, b = 0;
      for (int m = 0; m < 8; ++m) {
        a |= uint64_t(rowsA[m * rowBytes + i]) << (8 * m);
        b |= uint64_t(rowsB[m * rowBytes + i]) << (8 * m);
      }
      a = transpose8x8(a);
      b = transpose8x8(b);
      for (int k = 0; k < 8; ++k) {
        first[(8 * i + k) * columnBytes + group] = uint8_t(a >> (8 * k));
        second[(8 * i + k) * columnBytes + group] = uint8_t(b >> (8 * k));
      }
    }
  }
}

// A region that reaches past the picture: pixels outside it light both elements, as the
// board picture has always been built.
template <int Bpp, int RedAt, int GreenAt>
void encodeClipped(const QImage& image, const Region& r, ScanOrder order, uint8_t* first, uint8_t* second) {
  const int w = r.pixelWidth(), h = r.pixelHeight();
  auto pixel = [&](int xx, int yy, uint8_t& a, uint8_t& b) {
    const int64_t x = int64_t(r.firstColumn) + xx, y = int64_t(r.firstRow) + yy;
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) {
      a = b = 1;
      return;
    }
    const uchar* p = image.constScanLine(int(y)) + x * Bpp;
    a = lit(p[RedAt]);
    b = lit(p[GreenAt]);
  };
  const int outer = order == ScanOrder::Rows ? h : w;
  const int inner = order == ScanOrder::Rows ? w : h;
  int index = 0;
  for (int o = 0; o < outer; ++o) {
    for (int run = 0; run < inner; run += 8, ++index) {
      uint8_t ra = 0, rb = 0;
      for (int m = 0; m < 8; ++m) {
        uint8_t a, b;
        if (order == ScanOrder::Rows)
          pixel(run + m, o, a, b);
        else
          pixel(o, run + m, a, b);
        ra |= uint8_t(a << m);
        rb |= uint8_t(b << m);
      }
      first[index] = ra;
      second[index] = rb;
    }
  }
}

template <int Bpp, int RedAt, int GreenAt>
void encode(const QImage& image, const Region& r, bool swap, ScanOrder order, uint8_t* red, uint8_t* green) {
  const bool inside = r.firstColumn >= 0 && r.firstRow >= 0 &&
                      int64_t(r.firstColumn) + r.pixelWidth() <= image.width() &&
                      int64_t(r.firstRow) + r.pixelHeight() <= image.height();
  // Swapping the colours: the red plane reads the green byte and the green plane the red one.
  uint8_t* fromRed = swap ? green : red;
  uint8_t* fromGreen = swap ? red : green;
  if (inside)
    encodeInside<Bpp, RedAt, GreenAt>(image, r, order, fromRed, fromGreen);
  else
    encodeClipped<Bpp, RedAt, GreenAt>(image, r, order, fromRed, fromGreen);
}

}  // namespace

bool ImageToBitPlanes(const QImage& picture, int firstColumn, int firstRow, int widthModules, int heightModules,
                      bool swapRedGreen, ScanOrder order, std::span<uint8_t> planes, QString* refusal) {
  const size_t slot = planes.size() / 2;
  std::fill(planes.begin(), planes.end(), uint8_t(0));
  QString problem = BoardSizeProblem(widthModules, heightModules);
  if (problem.isEmpty() && (planes.size() % 2 != 0 || PlaneBytes(widthModules, heightModules) > int64_t(slot)))
    problem = QString("The picture of %1 × %2 modules does not fit the plane buffer.").arg(widthModules).arg(heightModules);
  if (!problem.isEmpty()) {
    if (refusal) *refusal = problem;
    return false;
  }
  if (widthModules == 0 || heightModules == 0) return true;

  const Region region{firstColumn, firstRow, widthModules, heightModules};
  uint8_t* red = planes.data();
  uint8_t* green = planes.data() + slot;
  switch (picture.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
      encode<4, kRgb32Red, kRgb32Green>(picture, region, swapRedGreen, order, red, green);
      break;
    case QImage::Format_RGB888:
      encode<3, kRgb888Red, kRgb888Green>(picture, region, swapRedGreen, order, red, green);
      break;
    default: {
      const QImage converted = picture.convertToFormat(QImage::Format_RGB32);
      encode<4, kRgb32Red, kRgb32Green>(converted, region, swapRedGreen, order, red, green);
      break;
    }
  }
  return true;
}

QByteArray LedFrameOf(std::span<const uint8_t> planes, int widthModules, int heightModules) {
  const size_t slot = planes.size() / 2;
  const int64_t bytes = PlaneBytes(widthModules, heightModules);
  if (widthModules < 0 || heightModules < 0 || bytes > int64_t(slot)) return {};
  QByteArray frame;
  frame.reserve(int(2 * bytes));
  frame.append(reinterpret_cast<const char*>(planes.data()), bytes);
  frame.append(reinterpret_cast<const char*>(planes.data() + slot), bytes);
  return frame;
}

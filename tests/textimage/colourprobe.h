#pragma once
// The colours a picture holds in an area, alpha ignored.
#include <QImage>
#include <QRect>

#include <set>

namespace texttest {

inline std::set<QRgb> coloursIn(const QImage& image, const QRect& area) {
  std::set<QRgb> colours;
  const QRect r = area & image.rect();
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) colours.insert(image.pixel(x, y) | 0xFF000000u);
  return colours;
}

}  // namespace texttest

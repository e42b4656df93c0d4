#pragma once
// What the display tests of the engine and the video player share: a parent window of one colour,
// and colours probed on the screen.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace tivro_vovazovor_engine::test {

// A plain window the engine's child host covers; it paints itself in one colour and counts clicks.
class ParentWindow final : public QWidget {
 public:
  explicit ParentWindow(QColor color) : color_(color) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  int clicks = 0;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color_); }
  void mousePressEvent(QMouseEvent*) override { ++clicks; }

 private:
  QColor color_;
};

inline bool near(QRgb actual, QRgb expected, int tolerance = 12) {
  return std::abs(qRed(actual) - qRed(expected)) <= tolerance && std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
         std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

inline std::string rgb(QRgb value) { return QColor(value).name().toStdString(); }

constexpr QRgb kBlack = 0xFF000000, kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00,
               kWhite = 0xFFFFFFFF, kMagenta = 0xFFFF00FF;

struct Probe {
  QPoint at;
  QRgb expected;
};

inline void expectPixels(const QImage& shot, const std::vector<Probe>& probes) {
  for (const Probe& probe : probes) {
    EXPECT_TRUE(near(shot.pixel(probe.at), probe.expected))
        << "at " << probe.at.x() << "," << probe.at.y() << ": " << rgb(shot.pixel(probe.at)) << " instead of "
        << rgb(probe.expected);
  }
}

inline std::function<bool(const QImage&)> showing(std::vector<Probe> probes) {
  return [probes](const QImage& shot) {
    return std::all_of(probes.begin(), probes.end(), [&](const Probe& p) { return near(shot.pixel(p.at), p.expected); });
  };
}

}  // namespace tivro_vovazovor_engine::test

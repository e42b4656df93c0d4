/*
 * Keeps a list of tickers, calls them with a shared frame time, and finds which clock serves a
 * widget. The base class reports when its list gains a first ticker or loses its last, and the
 * frame clock starts and stops its timer on that. The manual clock has no timer and moves through
 * advance. tickAll reads the time once per pass, so all animations in a frame agree on it.
 */
#include "ui/za4/motion/za4_clock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "ui/za4/za4_ambient.h"

namespace tivro {

namespace {
constexpr char kClockKey[] = "_za4_clock";
}

Za4AnimationClock::~Za4AnimationClock() = default;

void Za4AnimationClock::add(Za4Ticker* ticker) {
  if (std::find(tickers_.begin(), tickers_.end(), ticker) != tickers_.end()) return;
  tickers_.push_back(ticker);
  if (tickers_.size() == 1) activeChanged(true);
}

void Za4AnimationClock::remove(Za4Ticker* ticker) {
  auto it = std::find(tickers_.begin(), tickers_.end(), ticker);
  if (it == tickers_.end()) return;
  tickers_.erase(it);
  if (tickers_.empty()) activeChanged(false);
}

void Za4AnimationClock::tickAll() {
  const qint64 now = nowMs();
  // Tickers may remove themselves (or others) while ticking.
  const auto snapshot = tickers_;
  for (Za4Ticker* t : snapshot) {
    // A ticker removed earlier in this pass may already be destroyed, so the live list decides.
    // One added during the pass waits for the next.
    if (std::find(tickers_.begin(), tickers_.end(), t) != tickers_.end()) t->tick(now);
  }
}

Za4AnimationClock* Za4AnimationClock::of(const QWidget* widget) {
  const QVariant v = Za4Ambient::find(widget, kClockKey);
  if (auto* clock = qobject_cast<Za4AnimationClock*>(v.value<QObject*>())) return clock;
  static QPointer<Za4FrameClock> appClock;
  // The application owns this clock and deletes it; the QPointer then turns null instead of
  // dangling.
  if (!appClock) appClock = new Za4FrameClock(QCoreApplication::instance());
  return appClock;
}

void Za4AnimationClock::attach(QWidget* root, Za4AnimationClock* clock) {
  Za4Ambient::set(root, kClockKey, QVariant::fromValue(static_cast<QObject*>(clock)));
}

Za4FrameClock::Za4FrameClock(QObject* parent) : Za4AnimationClock(parent) {
  elapsed_.start();
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(16);
  connect(&timer_, &QTimer::timeout, this, [this] { tickAll(); });
}

void Za4FrameClock::activeChanged(bool active) {
  if (active) {
    timer_.start();
  } else {
    timer_.stop();
  }
}

void Za4ManualClock::advance(qint64 ms) {
  now_ += ms;
  tickAll();
}

void Za4ManualClock::runUntilIdle(qint64 frameMs, qint64 limitMs) {
  // With the defaults this stops after 625 frames (10000 / 16), even if a ticker stays on the
  // list.
  for (qint64 t = 0; isActive() && t < limitMs; t += frameMs) advance(frameMs);
}

}  // namespace tivro

#include "moc_za4_clock.cpp"

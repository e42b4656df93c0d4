#pragma once
// Helpers for tests of the kit's overlays: a shown, active themed window, the result of an
// overlay's task, keys sent where the focus is, and transitions run to their end.
#include <QApplication>
#include <QCoro/QCoroTask>
#include <QTest>
#include <memory>

#include "support/test_support.h"
#include "ui/za4/za4_route.h"
#include "ui_test_support.h"

namespace tivro::test {

template <typename T>
struct Outcome {
  bool done = false;
  T value{};
};

template <typename T>
std::shared_ptr<Outcome<T>> capture(QCoro::Task<T>&& task) {
  auto out = std::make_shared<Outcome<T>>();
  task.then([out](T v) {
    out->done = true;
    out->value = std::move(v);
  });
  return out;
}

inline std::shared_ptr<Outcome<bool>> capture(QCoro::Task<void>&& task) {
  auto out = std::make_shared<Outcome<bool>>();
  task.then([out] { out->done = out->value = true; });
  return out;
}

struct OverlayWindow : KitWindow {
  explicit OverlayWindow(Za4Appearance appearance = Za4Appearance::light, QSize size = {800, 600})
      : KitWindow(appearance) {
    window->resize(size);
    window->show();
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  // Runs every transition to its end and lets closed routes go.
  void settle() {
    clock->runUntilIdle();
    drainEvents();
  }
  Za4Route* top() const {
    const auto routes = Za4Route::openRoutes(window.get());
    return routes.isEmpty() ? nullptr : routes.last();
  }
  QPoint global(QPoint local) const { return window->mapToGlobal(local); }
};

// A key press and release delivered to whatever has the focus.
inline void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  QTest::keyClick(target, static_cast<Qt::Key>(k), mods);
}

}  // namespace tivro::test

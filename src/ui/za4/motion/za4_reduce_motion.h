#pragma once
// Whether the desktop asks to disable animations. A window sets it from what the platform
// reports (tests force it); without a setting it is off.
#include "ui/za4/motion/za4_motion.h"

class QWidget;

namespace tivro {

class Za4ReduceMotion {
 public:
  static bool of(const QWidget* widget);
  static void set(QWidget* root, bool reduce);
  static Za4Motion spring() { return Za4Motions::standardSpring(); }
  // `motion`, or the instant motion when reduce motion is on.
  static Za4Motion movement(const QWidget* widget, const Za4Motion& motion);
};

}  // namespace tivro

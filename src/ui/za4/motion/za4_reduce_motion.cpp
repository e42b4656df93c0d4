/*
 * Keeps the reduce-motion flag as an ambient value on a root widget, and looks it up whenever
 * movement chooses between the given motion and the instant one.
 */
#include "ui/za4/motion/za4_reduce_motion.h"

#include "ui/za4/za4_ambient.h"

namespace tivro {

namespace {
constexpr char kReduceMotionKey[] = "_za4_reduce_motion";
}

bool Za4ReduceMotion::of(const QWidget* widget) {
  return Za4Ambient::find(widget, kReduceMotionKey).toBool();
}

void Za4ReduceMotion::set(QWidget* root, bool reduce) {
  Za4Ambient::set(root, kReduceMotionKey, reduce);
}

Za4Motion Za4ReduceMotion::movement(const QWidget* widget, const Za4Motion& motion) {
  return of(widget) ? Za4Motion::instant() : motion;
}

}  // namespace tivro

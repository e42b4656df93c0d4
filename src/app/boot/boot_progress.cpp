/*
 * Gives each boot step its label and its fraction of the bar, and holds two values that emit
 * changed only when they really change.
 */
#include "app/boot/boot_progress.h"

namespace tivro {

QString bootStepLabel(BootStep step) {
  switch (step) {
    case BootStep::preparing: return QStringLiteral("Preparing Tivro\u2026");
    case BootStep::openingLibrary: return QStringLiteral("Opening your library\u2026");
    case BootStep::loadingLibraries: return QStringLiteral("Loading your libraries\u2026");
    case BootStep::loadingBibles: return QStringLiteral("Loading Bibles\u2026");
    case BootStep::starting: return QStringLiteral("Starting\u2026");
  }
  return {};
}

double bootStepProgress(BootStep step) { return static_cast<int>(step) / 5.0; }

void BootProgress::advance(BootStep step) {
  if (step <= step_) return;
  // Stored before the signal, so a slot that reads step() gets the new one.
  step_ = step;
  emit changed(step);
}

void LibraryUpdating::set(bool value) {
  if (value == value_) return;
  value_ = value;
  emit changed(value);
}

}  // namespace tivro

#include "moc_boot_progress.cpp"

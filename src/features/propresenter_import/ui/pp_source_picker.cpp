// Asking the user for a ProPresenter file or folder with the system dialog.
#include <QApplication>

#include "features/propresenter_import/state/pp_import_controller.h"
#include "ui/foundation/open_file_dialog.h"

namespace tivro {
namespace {

QCoro::Task<std::optional<QString>> ppPickWithDialog(bool folder) {
  // Name filters are case-sensitive here: list the spellings the exports use.
  const QString filter = QStringLiteral(
      "ProPresenter (*.pro *.probundle *.proBundle *.proplaylist *.proPlaylist *.pro6 *.pro6x *.pro6plx)");
  QCoro::Task<std::optional<QString>> picking = openOnePath(QApplication::activeWindow(), QStringLiteral("Import from ProPresenter"),
                                                             filter, folder, QStringLiteral("Import"));
  std::optional<QString> path = co_await std::move(picking);
  co_return path;
}

}  // namespace

const Provider<PpSourcePicker> ppSourcePickerProvider([](Ref&) -> PpSourcePicker { return ppPickWithDialog; },
                                                      {.name = "ppSourcePicker"});

QCoro::Task<> pickPpSource(PpImportController& controller, bool folder) {
  const auto alive = controller.guard();
  const PpSourcePicker picker = controller.ref().read(ppSourcePickerProvider);
  QCoro::Task<std::optional<QString>> picking = picker(folder);
  const std::optional<QString> path = co_await std::move(picking);
  if (!path || !alive) co_return;
  co_await controller.scan(*path);
}

}  // namespace tivro

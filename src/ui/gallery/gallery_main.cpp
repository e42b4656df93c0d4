// tivro-gallery: every control of the kit in light, dark and booth, side by side.
//   --scale S        zoom every column (0.7 .. 1.4)
//   --screenshot F   render the window into the PNG file F and quit
//   --reduce-motion  show what reduce motion changes
//   --page P         "kit" (default) or "overlays" (fields, menus, popovers, dialogs)
//   --open NAME      on the overlays page, open one overlay live (see openGalleryOverlay)
//   --column N       the column (0 light, 1 dark, 2 booth) that --open opens from
#include <QApplication>
#include <QCommandLineParser>
#include <QHBoxLayout>
#include <QTimer>

#include "ui/gallery/gallery_column.h"
#include "ui/gallery/gallery_overlays.h"
#include "ui/za4/motion/za4_reduce_motion.h"
#include "ui/za4/za4_fonts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("tivro-gallery");
  tivro::Za4Fonts::loadBundled();

  QCommandLineParser parser;
  parser.addHelpOption();
  QCommandLineOption scaleOption("scale", "Zoom factor.", "S", "1.0");
  QCommandLineOption shotOption("screenshot", "Write a PNG and quit.", "file");
  QCommandLineOption reduceOption("reduce-motion", "Reduce motion.");
  QCommandLineOption pageOption("page", "Page to show: kit or overlays.", "P", "kit");
  QCommandLineOption openOption("open", "Overlay to open on the overlays page.", "NAME");
  QCommandLineOption columnOption("column", "Column the overlay opens from.", "N", "0");
  parser.addOptions({scaleOption, shotOption, reduceOption, pageOption, openOption, columnOption});
  parser.process(app);
  const double scale = std::clamp(parser.value(scaleOption).toDouble(), 0.7, 1.4);

  QWidget window;
  window.setWindowTitle("Tivro design kit");
  tivro::za4ApplyTheme(&window, tivro::buildZa4ThemeData(tivro::Za4Appearance::dark));
  tivro::Za4ReduceMotion::set(&window, parser.isSet(reduceOption));
  auto* columns = new QHBoxLayout(&window);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(0);
  const bool overlays = parser.value(pageOption) == "overlays";
  QList<QWidget*> built;
  for (auto a : {tivro::Za4Appearance::light, tivro::Za4Appearance::dark, tivro::Za4Appearance::booth}) {
    built << (overlays ? tivro::buildOverlaysColumn(a, scale, &window) : tivro::buildGalleryColumn(a, scale, &window));
    columns->addWidget(built.last(), 1);
  }
  window.resize(1600, 1000);
  window.show();
  window.activateWindow();
  if (overlays && !parser.isSet(openOption)) {
    // One field with the focus, to show the caret and the focus ring.
    if (auto* search = built[0]->findChild<QWidget*>("gallery-search")) search->setFocus();
  }

  if (overlays && parser.isSet(openOption)) {
    const int column = std::clamp(parser.value(columnOption).toInt(), 0, 2);
    const QString name = parser.value(openOption);
    QTimer::singleShot(100, &window, [built, column, name] {
      if (!tivro::openGalleryOverlay(name, built[column])) qWarning("unknown overlay %s", qPrintable(name));
    });
  }

  if (parser.isSet(shotOption)) {
    const QString file = parser.value(shotOption);
    QTimer::singleShot(800, &window, [&window, file] {
      const bool ok = window.grab().save(file, "PNG");
      QApplication::exit(ok ? 0 : 1);
    });
  }
  return QApplication::exec();
}

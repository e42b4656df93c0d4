// tivro-gallery: every control of the kit in light, dark and booth, side by side.
//   --scale S        zoom every column (0.7 .. 1.4)
//   --screenshot F   render the window into the PNG file F and quit
//   --reduce-motion  show what reduce motion changes
#include <QApplication>
#include <QCommandLineParser>
#include <QHBoxLayout>
#include <QTimer>

#include "ui/gallery/gallery_column.h"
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
  parser.addOptions({scaleOption, shotOption, reduceOption});
  parser.process(app);
  const double scale = std::clamp(parser.value(scaleOption).toDouble(), 0.7, 1.4);

  QWidget window;
  window.setWindowTitle("Tivro design kit");
  tivro::za4ApplyTheme(&window, tivro::buildZa4ThemeData(tivro::Za4Appearance::dark));
  tivro::Za4ReduceMotion::set(&window, parser.isSet(reduceOption));
  auto* columns = new QHBoxLayout(&window);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(0);
  for (auto a : {tivro::Za4Appearance::light, tivro::Za4Appearance::dark, tivro::Za4Appearance::booth}) {
    columns->addWidget(tivro::buildGalleryColumn(a, scale, &window), 1);
  }
  window.resize(1600, 1000);
  window.show();

  if (parser.isSet(shotOption)) {
    const QString file = parser.value(shotOption);
    QTimer::singleShot(400, &window, [&window, file] {
      const bool ok = window.grab().save(file, "PNG");
      QApplication::exit(ok ? 0 : 1);
    });
  }
  return QApplication::exec();
}

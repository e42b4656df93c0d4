#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName("Tivro");
  QApplication::setApplicationName("Tivro");
  QWidget window;
  window.setWindowTitle("Tivro");
  window.resize(1280, 800);
  window.show();
  return QApplication::exec();
}

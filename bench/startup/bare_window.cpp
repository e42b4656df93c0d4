// The reference for tivro's start: a bare Qt Widgets window of 1920 by 1080, shown at once. It
// logs when its first frame has been drawn into the mapped window, in the form tivro logs its
// reveal, and then runs until it is ended (the bench reads the memory of a running program).
#include <QApplication>
#include <QDateTime>
#include <QPainter>
#include <QWidget>

#include <cstdio>

namespace {

class BareWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), QColor(22, 23, 28));
    if (logged_) return;
    logged_ = true;
    std::fprintf(stderr, "[bare.shown] epochMs=%lld\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    std::fflush(stderr);
  }

 private:
  bool logged_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  BareWindow window;
  window.setWindowTitle(QStringLiteral("bare"));
  window.resize(1920, 1080);
  window.show();
  return QApplication::exec();
}

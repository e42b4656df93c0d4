/*
 * Sets a title block and a strip of controls side by side, or one above the other when the width
 * is small. place() works out both rectangles and the height for a width without touching the
 * widgets, and the size functions and relayout() take their numbers from it, so the height a
 * layout is told agrees with the one applied. Placement runs again on a resize; showing or hiding
 * a control needs a call of relayout(). The labels keep their full text apart from the cut text
 * they show.
 */
#include "features/show_workspace/ui/za4_show_workspace_header.h"

#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"

#include <QBoxLayout>
#include <QPainter>

namespace tivro {
namespace {

constexpr int kSideMargin = 16;
constexpr int kVerticalMargin = 8;
constexpr int kGap = 12;
constexpr int kOneRowFrom = 600;
// 200 + 2 * 16 + 12, so it must change along with kSideMargin or kGap.
constexpr int kTitleReserve = 244;  // the title's 200 px and the margins and gap around it
constexpr int kMinHeight = 52;

}  // namespace

Za4ElidedLabel::Za4ElidedLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  // Ignored across: the hint follows the text, so under another policy a long title would claim
  // its full width from the layout.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void Za4ElidedLabel::setFullText(const QString& text) {
  full_ = text;
  elide();
}

void Za4ElidedLabel::resizeEvent(QResizeEvent* e) {
  QLabel::resizeEvent(e);
  elide();
}

// Cuts from full_, not from the text now shown, so that widening the label brings the lost words
// back.
void Za4ElidedLabel::elide() { setText(fontMetrics().elidedText(full_, Qt::ElideRight, qMax(0, width()))); }

Za4ShowWorkspaceHeader::Za4ShowWorkspaceHeader(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("za4-show-header"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  titles_ = new QWidget(this);
  auto* column = new QVBoxLayout(titles_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  title_ = new Za4ElidedLabel(titles_);
  title_->setObjectName(QStringLiteral("za4-show-title"));
  QFont titleFont = title_->font();
  titleFont.setWeight(QFont::DemiBold);
  titleFont.setPixelSize(15);
  title_->setFont(titleFont);
  subtitle_ = new Za4ElidedLabel(titles_);
  subtitle_->setObjectName(QStringLiteral("za4-show-subtitle"));
  column->addWidget(title_);
  column->addWidget(subtitle_);
  controls_ = new QWidget(this);
  controls_->setObjectName(QStringLiteral("za4-show-controls"));
  // Becomes the layout of controls_, through which place() and addControl() reach it.
  new Za4WrapLayout(controls_, kGap, 6);
}

void Za4ShowWorkspaceHeader::addControl(QWidget* control) {
  control->setParent(controls_);
  controls_->layout()->addWidget(control);
  updateGeometry();
}

void Za4ShowWorkspaceHeader::setSeparatorShown(bool shown) {
  if (shown == separator_) return;
  separator_ = shown;
  update();
}

// At 800 px with controls that want 300, the controls start at 800 - 16 - 300 = 484 and the titles
// get 484 - 12 - 16 = 456. Controls that want 700 are held to 800 - 244 = 556 and wrap, which
// leaves the titles 200.
Za4ShowWorkspaceHeader::Placement Za4ShowWorkspaceHeader::place(int width) const {
  Placement p;
  const int inner = qMax(0, width - 2 * kSideMargin);
  const int titlesHeight = titles_->sizeHint().height();
  const int wanted = controls_->layout()->sizeHint().width();
  p.wrapped = width < kOneRowFrom;
  if (p.wrapped) {
    const int controlsHeight = controls_->layout()->heightForWidth(inner);
    p.titles = QRect(kSideMargin, kVerticalMargin, inner, titlesHeight);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: titles 36 high at y 8
    // end at 43, and the controls start at 52.
    p.controls = QRect(kSideMargin, p.titles.bottom() + 1 + kVerticalMargin, inner, controlsHeight);
    p.height = p.controls.bottom() + 1 + kVerticalMargin;
    return p;
  }
  const int controlsWidth = qMin(wanted, qMax(0, width - kTitleReserve));
  const int controlsHeight = controls_->layout()->heightForWidth(controlsWidth);
  p.height = qMax(kMinHeight, qMax(titlesHeight, controlsHeight) + 2 * kVerticalMargin);
  p.controls = QRect(width - kSideMargin - controlsWidth, (p.height - controlsHeight) / 2, controlsWidth, controlsHeight);
  const int titlesWidth = qMax(0, p.controls.left() - kGap - kSideMargin);
  p.titles = QRect(kSideMargin, (p.height - titlesHeight) / 2, titlesWidth, titlesHeight);
  return p;
}

int Za4ShowWorkspaceHeader::heightForWidth(int width) const { return place(width).height; }

QSize Za4ShowWorkspaceHeader::sizeHint() const {
  // Wide enough for the controls on one line beside the title, and never in the range where they
  // wrap under it.
  const int width = qMax(kOneRowFrom, controls_->layout()->sizeHint().width() + kTitleReserve);
  return {width, place(width).height};
}

QSize Za4ShowWorkspaceHeader::minimumSizeHint() const { return {0, kMinHeight}; }

void Za4ShowWorkspaceHeader::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  relayout();
}

void Za4ShowWorkspaceHeader::relayout() {
  const Placement p = place(width());
  wrapped_ = p.wrapped;
  titles_->setGeometry(p.titles);
  controls_->setGeometry(p.controls);
  // Setting the height brings another resize and so another call; place() depends on the width
  // alone, so that call finds the height right and stops.
  if (p.height != height()) {
    setFixedHeight(p.height);  // the column above gives the header the height its width needs
  }
}

void Za4ShowWorkspaceHeader::paintEvent(QPaintEvent*) {
  if (!separator_) return;
  QPainter p(this);
  p.fillRect(QRectF(0, height() - 1, width(), 1), Za4Theme::of(this).color(&Za4Colors::sep));
}

}  // namespace tivro

#include "moc_za4_show_workspace_header.cpp"

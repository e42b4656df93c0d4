/*
 * Lays out and paints a bar along the top with a placeholder pane filling the rest. resizeEvent()
 * places the controls from the right edge inwards, and paintEvent() reads their positions back to
 * find how much room the name has, so the two must agree on the bar's measures.
 */
#include "features/shell/editor_host_screens.h"

#include "ui/za4/za4_button.h"

#include <QPainter>

namespace tivro {
namespace {

constexpr double kEditorBarHeight = 52;

}  // namespace

EditorHostFrame::EditorHostFrame(const QString& name, TivroGlyph icon, const QString& title, const QString& message,
                                 std::function<void()> done, const QString& doneLabel, QWidget* extra, QWidget* parent)
    : ShellSurface(&Za4Colors::panel, {}, parent),
      name_(name),
      done_(new Za4Button(doneLabel, Za4ButtonKind::prominent, Za4ControlSize::medium, this)),
      extra_(extra),
      pane_(new ShellPlaceholderPane(icon, title, message, &Za4Colors::canvas, this)) {
  done_->setOnTap(std::move(done));
  // The extra control is optional. Once reparented it is deleted with the frame, and the QPointer
  // turns null if it goes earlier.
  if (extra_) extra_->setParent(this);
}

void EditorHostFrame::paintEvent(QPaintEvent* e) {
  ShellSurface::paintEvent(e);
  const Za4Theme t = theme();
  QPainter p(this);
  const double bar = t.px(kEditorBarHeight);
  p.fillRect(QRectF(0, bar - 1, width(), 1), t.color(&Za4Colors::sep));
  const QFont font = t.font(Za4Type::subheading);
  p.setFont(font);
  p.setPen(t.color(&Za4Colors::text));
  const double right = extra_ ? extra_->x() : done_->x();
  // At a scale of 1, with the leftmost control at 700, the name gets 672 from x = 16 and ends at
  // 688, 12 short of the control. Too little room gives width 0, not a negative one.
  const QRectF line(t.px(16), 0, std::max(0.0, right - t.px(28)), bar);
  p.drawText(line, Qt::AlignVCenter | Qt::AlignLeft, QFontMetricsF(font).elidedText(name_, Qt::ElideRight, line.width()));
}

void EditorHostFrame::resizeEvent(QResizeEvent* e) {
  ShellSurface::resizeEvent(e);
  const Za4Theme t = theme();
  const int bar = qRound(t.px(kEditorBarHeight));
  const int gap = qRound(t.px(12));
  const QSize doneSize = done_->sizeHint();
  int x = width() - gap - doneSize.width();
  done_->setGeometry(x, (bar - doneSize.height()) / 2, doneSize.width(), doneSize.height());
  if (extra_) {
    const QSize extraSize = extra_->sizeHint();
    // Steps left past the done button: in a width of 800 with a 60 wide button, x is 728, and a
    // 100 wide extra control then starts at 616.
    x -= gap + extraSize.width();
    extra_->setGeometry(x, (bar - extraSize.height()) / 2, extraSize.width(), extraSize.height());
  }
  pane_->setGeometry(0, bar, width(), std::max(0, height() - bar));
}

// The base is initialised before args_, so the texts are read from args before it is moved from.
StageEditorWindowScreen::StageEditorWindowScreen(StageEditorWindowArgs args, std::function<void()> close,
                                                 QWidget* parent)
    : EditorHostFrame(QStringLiteral("Stage layout editor"), TivroIcons::stage, args.texts.title, args.texts.statusLabel,
                      std::move(close), QStringLiteral("Done"), nullptr, parent),
      args_(std::move(args)) {
  setObjectName(QStringLiteral("tivro-stage-editor-screen"));
}

}  // namespace tivro

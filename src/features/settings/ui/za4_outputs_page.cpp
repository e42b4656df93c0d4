/*
 * Stacks the displays parts, the network parts and a note in one scroll area. The constructor
 * fills an OutputsColumn with rows, and the network widgets come from a builder that the caller
 * may leave empty. The column chooses between side by side and stacked from the width it is given,
 * and one routine does both the measuring and the placing, so the height it reports fits the
 * positions it sets.
 */
#include "features/settings/ui/za4_outputs_page.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QScrollArea>
#include <cmath>

#include "features/settings/ui/za4_displays_page.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_surface.h"
#include "ui/za4/za4_views.h"

namespace tivro {
namespace {

constexpr double kGap = 24;

// Rows of one or two views 24 px apart; a pair sits side by side, in proportion to its flex
// numbers and 24 px apart, from 900 px of width, and stacks below that.
class OutputsColumn : public QLayout {
 public:
  // left is never empty while the row is listed: when takeAt() removes it, the right item moves
  // over or the whole row goes.
  struct Row {
    QLayoutItem* left;
    QLayoutItem* right;  // null for a single view
    int leftFlex = 1, rightFlex = 1;
  };

  explicit OutputsColumn(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
  // Deletes the layout items only. The widgets belong to the parent widget, which destroys them
  // itself.
  ~OutputsColumn() override {
    while (QLayoutItem* item = takeAt(0)) delete item;
  }

  void addRow(QWidget* left, QWidget* right, int leftFlex, int rightFlex) {
    // Gives the view the layout's parent widget as its parent. A layout item alone does not do
    // that, and the view would stay outside the page.
    addChildWidget(left);
    if (right) addChildWidget(right);
    rows_.push_back({new QWidgetItem(left), right ? new QWidgetItem(right) : nullptr, leftFlex, rightFlex});
    invalidate();
  }

  void addItem(QLayoutItem* item) override { rows_.push_back({item, nullptr}); }
  int count() const override {
    int n = 0;
    for (const Row& r : rows_) n += r.right ? 2 : 1;
    return n;
  }
  // Counts through the rows as one flat list. With rows (A, B), (C), (D, E), index 3 loses 2 at
  // the first row and 1 at the second, and so finds D.
  QLayoutItem* itemAt(int index) const override {
    for (const Row& r : rows_) {
      if (index == 0) return r.left;
      if (r.right && index == 1) return r.right;
      index -= r.right ? 2 : 1;
    }
    return nullptr;
  }
  QLayoutItem* takeAt(int index) override {
    for (qsizetype i = 0; i < rows_.size(); ++i) {
      Row& r = rows_[i];
      if (index == 0) {
        // Kept before the row is changed, because removeAt() ends the life of what r refers to.
        // After the removal the later items move down by one, so repeated calls with 0 empty the
        // layout.
        QLayoutItem* taken = r.left;
        if (r.right) r.left = std::exchange(r.right, nullptr);
        else rows_.removeAt(i);
        return taken;
      }
      if (r.right && index == 1) return std::exchange(r.right, nullptr);
      index -= r.right ? 2 : 1;
    }
    return nullptr;
  }
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
  QSize sizeHint() const override { return {720, heightForWidth(720)}; }
  // No least size, so the column follows a narrow viewport instead of being cut off where there is
  // no horizontal scroll bar. Its height comes from heightForWidth().
  QSize minimumSize() const override { return {0, 0}; }
  void setGeometry(const QRect& rect) override {
    QLayout::setGeometry(rect);
    arrange(rect, true);
  }

  double scale() const { return parentWidget() ? Za4Theme::find(parentWidget()).value_or(Za4Theme{}).scale : 1.0; }
  // The small tolerance absorbs rounding: 900 times a scale of 1.1 comes out just above 990 in
  // doubles, and a width of exactly 990 would otherwise count as narrow.
  bool isWide(int width) const { return width >= Za4OutputsPage::kSideBySideWidth * scale() - 1e-6; }

 private:
  static int heightOf(QLayoutItem* item, int width) {
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
  }

  int arrange(const QRect& rect, bool apply) const {
    const double gap = kGap * scale();
    const bool wide = isWide(rect.width());
    double y = rect.top();
    bool first = true;
    const auto place = [&](QLayoutItem* item, double x, double w) {
      // Measured at the width rounded down but placed at the rounded width. At 230.6 the height is
      // taken for 230 and the view gets 231, so wrapped text has enough room.
      const int h = heightOf(item, static_cast<int>(w));
      if (apply) item->setGeometry(QRect(static_cast<int>(std::round(x)), static_cast<int>(std::round(y)),
                                         static_cast<int>(std::round(w)), h));
      return h;
    };
    for (const Row& r : rows_) {
      // A hidden view counts as empty. Its partner then takes the full width, and a row with
      // nothing shown adds no gap.
      const bool leftShown = !r.left->isEmpty(), rightShown = r.right && !r.right->isEmpty();
      if (!leftShown && !rightShown) continue;
      if (!first) y += gap;
      first = false;
      if (leftShown && rightShown && wide) {
        const double room = rect.width() - gap;
        // At 948 px and scale 1, a 3 to 1 pair shares 924 px: the left view gets 693, and the
        // right one 231, starting at 717. The taller of the two sets the row's height.
        const double lw = room * r.leftFlex / (r.leftFlex + r.rightFlex);
        const int lh = place(r.left, rect.left(), lw);
        const int rh = place(r.right, rect.left() + lw + gap, room - lw);
        y += std::max(lh, rh);
      } else {
        if (leftShown) y += place(r.left, rect.left(), rect.width());
        if (leftShown && rightShown) y += gap;
        if (rightShown) y += place(r.right, rect.left(), rect.width());
      }
    }
    return static_cast<int>(std::ceil(y - rect.top()));
  }

  QList<Row> rows_;
};

// "Changes reach the outputs at once. …" in a box of the surface colour.
class LiveNote : public Za4Widget {
 public:
  explicit LiveNote(QWidget* parent = nullptr) : Za4Widget(parent) {
    setObjectName(QStringLiteral("za4-outputs-live-note"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    row->addWidget(new Za4GlyphView(TivroIcons::info, 16, &Za4Colors::accentText), 0, Qt::AlignTop);
    text_ = new Za4TextView(
        QStringLiteral("Changes reach the outputs at once. Moving or turning off a screen that is on asks first."),
        Za4Type::callout, &Za4Colors::text2);
    text_->setWrap(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    text_->setSizePolicy(policy);
    row->addWidget(text_, 1);
    setSizePolicy(policy);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    za4PaintDecoration(p, QRectF(rect()), {t.color(&Za4Colors::surface), t.px(12), t.color(&Za4Colors::sep), t.px(1)});
  }

 private:
  Za4TextView* text_;
};

}  // namespace

Za4OutputsPage::Za4OutputsPage(ProviderContainer& container, OutputsNetworkPartBuilder network, QWidget* parent)
    : Za4Widget(parent) {
  setObjectName(QStringLiteral("za4-outputs-page"));
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  scroll_->setWidget(content);
  auto* column = new OutputsColumn(content);

  const auto part = [&](QSet<QString> sections) {
    auto* view = new Za4DisplaysPage(container, std::move(sections));
    displays_.push_back(view);
    return view;
  };
  const auto networkPart = [&](QSet<QString> sections) -> QWidget* {
    QWidget* view = network ? network(container, std::move(sections)) : nullptr;
    // A missing view is recorded as null too, so the position in the list remains the row number
    // that networkPart() is asked for.
    network_.push_back(view);
    return view;
  };
  column->addRow(part({QStringLiteral("Arrangement")}), networkPart({QStringLiteral("Remote control")}), 3, 1);
  column->addRow(part({QStringLiteral("Screens")}), networkPart({QStringLiteral("NDI output")}), 1, 1);
  column->addRow(part({QStringLiteral("Display defaults"), QStringLiteral("Stage display")}), nullptr, 1, 1);
  note_ = new LiveNote;
  column->addRow(note_, nullptr, 1, 1);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // Comes last because it styles scroll_, which has to exist by then.
  ambientChanged();
}

bool Za4OutputsPage::sideBySide() const {
  // The cast holds because the constructor gives the content widget this layout. The content's
  // width is asked, not the page's, since a vertical scroll bar can make it narrower.
  const auto* column = static_cast<const OutputsColumn*>(scroll_->widget()->layout());
  return column->isWide(scroll_->widget()->width());
}

void Za4OutputsPage::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  scroll_->setGeometry(rect());
}

void Za4OutputsPage::ambientChanged() {
  Za4Widget::ambientChanged();
  za4StyleScrollArea(scroll_, themeForLayout());
}

}  // namespace tivro

#include "moc_za4_outputs_page.cpp"

#pragma once
// Key caps that show keyboard shortcuts, inside buttons or on their own.
#include <QColor>
#include <QStringList>
#include <optional>

#include "ui/za4/za4_widget.h"

class QPainter;

namespace tivro {

enum class Za4KeycapSize { small, regular };

// Splits a shortcut text into cap labels: "Ctrl+Shift+P" gives Ctrl, Shift, P; "⇧⌘Z" gives
// ⇧, ⌘, Z; a trailing plus ("⌘++", "Ctrl+") ends in a plus cap.
QStringList za4KeycapLabels(const QString& shortcut);

struct Za4Keycap {
  QString label;
  bool onAccent = false;  // the cap sits on a coloured background
  std::optional<QColor> textColor;
  std::optional<QColor> borderColor;
  Za4KeycapSize size = Za4KeycapSize::regular;

  QSizeF sizeFor(const Za4Theme& theme) const;
  QColor resolvedBorder(const Za4Theme& theme) const;
  // `surroundingText` is the text colour of what the cap sits on.
  QColor resolvedText(const Za4Theme& theme, const QColor& surroundingText) const;
  void paint(QPainter& p, const QPointF& topLeft, const Za4Theme& theme,
             const QColor& surroundingText) const;
};

// A row of caps 2 px apart, all alike but for their labels.
struct Za4KeycapRow {
  QString shortcut;
  bool onAccent = false;
  std::optional<QColor> textColor;
  Za4KeycapSize size = Za4KeycapSize::regular;

  std::vector<Za4Keycap> caps() const;
  QSizeF sizeFor(const Za4Theme& theme) const;
  void paint(QPainter& p, const QPointF& topLeft, const Za4Theme& theme,
             const QColor& surroundingText) const;
};

// The caps of a shortcut as a widget of their own.
class Za4Keycaps : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4Keycaps(const QString& shortcut = {}, QWidget* parent = nullptr);
  void setRow(const Za4KeycapRow& row);
  const Za4KeycapRow& row() const { return row_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  Za4KeycapRow row_;
};

}  // namespace tivro

#pragma once
// What an output shows, one line per layer from the top down, each with a "Clear" button where
// the layer can be cleared on its own; and the hold-to-confirm button that clears everything.
#include <optional>
#include <vector>

#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_pressable.h"

class QVBoxLayout;

namespace tivro {

class Za4Button;
class Za4HoldButton;
class Za4LayerClearButton;
class Za4TextView;

struct Za4LayerRow {
  QString name;                    // "Black" for the black-screen line
  std::optional<QString> shortcut;  // the key of the layer's clear command
  TivroGlyph icon = TivroIcons::layout;
  std::optional<QString> content;  // what the layer shows; none when it is empty
  std::function<void()> onClear;   // without it the line has no clear button

  bool isLive() const { return content.has_value(); }
};

// "Press again to clear all", or "Press " + label + " again to clear all".
QString clearAllArmedLabel(const std::optional<QString>& shortcutLabel);

// One line of the stack ("za4-layer-" + name).
class Za4LayerRowView : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4LayerRowView(Za4LayerRow row, QWidget* parent = nullptr);
  const Za4LayerRow& row() const { return row_; }
  QString shownContent() const;
  // Null when the layer cannot be cleared on its own.
  Za4Pressable* clearButton() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void ambientChanged() override;

 private:
  void place();
  Za4LayerRow row_;
  Za4LayerClearButton* clear_ = nullptr;
};

class Za4LayerStack : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4LayerStack(QWidget* parent = nullptr);
  void setRows(std::vector<Za4LayerRow> rows);
  void setOnClearText(std::function<void()> f);
  void setOnClearMedia(std::function<void()> f);

  QList<Za4LayerRowView*> rowViews() const { return views_; }
  // The caption and the two buttons wrap below 300 px (times the text scale, at least 1).
  bool headerWraps() const;
  static bool headerWrapsAt(double width, double textScale);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void ambientChanged() override;

 private:
  int arrange(int width, bool apply) const;
  Za4TextView* caption_;
  Za4Button* clearText_;
  Za4Button* clearMedia_;
  QList<Za4LayerRowView*> views_;
};

// The hold-to-confirm button that clears everything from an output, with a caption under it.
class Za4ClearAllButton : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4ClearAllButton(std::function<void()> onClearAll, QWidget* parent = nullptr);
  // The clear-all shortcut is being held (from the live-key guard).
  void setHolding(bool holding);
  // The shortcut has been pressed once; a second press confirms.
  void setArmed(bool armed);
  void setCaption(const QString& caption);
  void setShortcutLabel(std::optional<QString> label);
  Za4HoldButton* button() const { return button_; }
  Za4TextView* caption() const { return caption_; }

 private:
  Za4HoldButton* button_;
  Za4TextView* caption_;
};

}  // namespace tivro

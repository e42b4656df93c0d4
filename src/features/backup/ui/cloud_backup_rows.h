#pragma once
// The rows the cloud backup card is made of: a value with an optional glyph and a trailing
// control, a right-aligned control, the feature pitch, progress and storage meters, the list of
// media left out, and the handover notice.
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

#include "features/backup/ui/backup_view.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_pressable.h"
#include "ui/za4/za4_views.h"

namespace tivro {

class Za4FormRow;

namespace cloud_backup {

struct ValueRowParams {
  QString label;
  QString text;
  std::optional<TivroGlyph> glyph = std::nullopt;
  Za4Token color = &Za4Colors::text;
  std::optional<int> weight = std::nullopt;
  QWidget* trailing = nullptr;
};

// A form row whose value is a text, after a 16 px glyph when given; its trailing control stands
// beside the text when the row is at least 440 px wide and under it when narrower.
class ValueRow : public Za4Widget {
 public:
  explicit ValueRow(ValueRowParams params, QWidget* parent = nullptr);
  QString text() const;
  Za4TextView* textView() const { return text_; }
  Za4GlyphView* glyphView() const { return glyph_; }
  QWidget* trailing() const { return trailing_; }
  bool trailingBeside() const { return beside_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void placeFor(int width) const;
  Za4FormRow* row_;
  Za4TextView* text_;
  Za4GlyphView* glyph_ = nullptr;
  QWidget* trailing_;
  mutable bool beside_ = true;
  class Content;
  Content* content_;
};

// One control at the right.
QWidget* footRow(QList<QWidget*> controls, double spacing = 8);

// The tile, the title and the line that says what backup is for.
class FeatureRow : public Za4Widget {
 public:
  explicit FeatureRow(const QString& title, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  Za4TextView* title_;
  Za4TextView* line_;
};

// A 6 px bar with round ends; its filled part (`name` + "-fill") covers the fraction.
class Meter : public Za4Widget {
 public:
  Meter(const QString& name, double fraction, bool over, QWidget* parent = nullptr);
  double fraction() const { return fraction_; }
  bool isOver() const { return over_; }
  QWidget* fill() const { return fill_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  double fraction_;
  bool over_;
  QWidget* fill_;
};

// "Status": a text over the progress meter.
QWidget* progressRow(const QString& text, double fraction);
// "Storage": the storage meter over "12 MB of 5 GB". Only for a limit above 0.
QWidget* storageRow(qint64 usedBytes, qint64 limitBytes);

// "Not backed up": the count line that folds the list, and the three largest items.
class NotBackedUpRow : public Za4Widget {
 public:
  NotBackedUpRow(const std::vector<BackupNotBackedUpItem>& items, bool open, std::function<void()> onToggle,
                 QWidget* parent = nullptr);
  Za4Pressable* toggle() const { return toggle_; }
  // The texts of the list's lines, left and right joined by " | ".
  QStringList lines() const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  Za4FormRow* row_;
  Za4Pressable* toggle_;
  QWidget* box_ = nullptr;
};

// The Account page's notice that another computer changed the library too.
class HandoverNotice : public Za4Widget {
 public:
  HandoverNotice(const QString& line, QWidget* parent = nullptr);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  Za4TextView* line_;
  Za4TextView* detail_;
};

// The card's glyphs.
namespace Glyphs {
inline constexpr TivroGlyph folded = 0xE00F;
inline constexpr TivroGlyph unfolded = 0xE018;
inline constexpr TivroGlyph sessionEnded = 0xE02D;
inline constexpr TivroGlyph feature = 0xE02F;
inline constexpr TivroGlyph offline = 0xE031;
inline constexpr TivroGlyph handover = 0xE034;
inline constexpr TivroGlyph earlierCopies = 0xE054;
inline constexpr TivroGlyph unverified = 0xE06E;
inline constexpr TivroGlyph paused = 0xE080;
inline constexpr TivroGlyph done = 0xE0A9;
}  // namespace Glyphs

}  // namespace cloud_backup
}  // namespace tivro

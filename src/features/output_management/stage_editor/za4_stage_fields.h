#pragma once
// Small views of the stage layout editor that carry rules of their own: the rename field, the
// stage notes field, the text size row with the 28 px stage minimum, one timer colour row and
// the service countdown read-out. They report through callbacks only.
#include <QPointer>
#include <functional>
#include <optional>

#include "features/output_management/ui/stage_countdown.h"
#include "platform/state/state.h"
#include "shared/settings/stage_display_settings.h"
#include "ui/za4/za4_widget.h"

class QLineEdit;
class QPlainTextEdit;

namespace tivro {

class Za4Button;
class Za4ColorWell;
class Za4FieldPill;
class Za4IconButton;
class Za4NumberField;
class Za4TallyChip;

// One rename: Enter or leaving the field commits; a blank name restores the old one.
class Za4StageNameField : public Za4Widget {
  Q_OBJECT
 public:
  Za4StageNameField(QString name, std::function<void(const QString&)> onCommit, std::function<void()> onDone,
                    QWidget* parent = nullptr);
  // Taken only while the field does not have the focus.
  void setName(const QString& name);
  void commit();
  QLineEdit* editor() const { return editor_; }
  QSize sizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  QString name_;
  std::function<void(const QString&)> onCommit_;
  std::function<void()> onDone_;
  QLineEdit* editor_;
};

// Notes for the stage: reported as typed when the field loses the focus and when it goes.
class Za4NotesField : public Za4Widget {
  Q_OBJECT
 public:
  Za4NotesField(QString text, std::function<void(const QString&)> onCommit, QWidget* parent = nullptr);
  ~Za4NotesField() override;
  void setText(const QString& text);
  QPlainTextEdit* editor() const { return editor_; }
  QSize sizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void commitIfChanged();
  QString text_;
  std::function<void(const QString&)> onCommit_;
  QPlainTextEdit* editor_;
};

// A text size with the stage minimum: 8..400 px, "Meets minimum" or "Use 28".
class Za4SizeRow : public Za4Widget {
  Q_OBJECT
 public:
  Za4SizeRow(QString label, double value, std::function<void(double)> onChanged, QWidget* parent = nullptr);
  void setValue(double value);
  bool meetsMinimum() const;
  Za4NumberField* field() const { return field_; }
  Za4Button* useMinimumButton() const { return use28_; }
  // The warning line under the row; empty when the size is fine.
  QString warningText() const;
  QString okText() const;
  bool showsWarningIcon() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void refresh();
  QString label_;
  double value_;
  std::function<void(double)> onChanged_;
  Za4NumberField* field_;
  bool hasWarningIcon_ = false;
  Za4Button* use28_;
};

struct Za4TimerStateLook {
  QString name;
  QString previewText;
  QString description;
  quint32 color = 0;      // the custom colour, else the default
  quint32 fill = 0;       // of the preview chip
  quint32 border = 0;
  double borderWidth = 1;  // 0 for the hairline of the theme
  quint32 text = 0;
  bool custom = false;
};
quint32 za4TimerStateDefaultColor(TimerState state);
std::optional<qint64> za4TimerStateCustomColor(TimerState state, const StageDisplaySettings& settings);
Za4TimerStateLook za4TimerStateLook(TimerState state, const StageDisplaySettings& settings);

// One colour state of the countdown: preview chip, name and description, colour well.
class Za4TimerStateRow : public Za4Widget {
  Q_OBJECT
 public:
  Za4TimerStateRow(TimerState state, const StageDisplaySettings& settings, std::function<void(quint32)> onSet,
                   std::function<void()> onDefault, QWidget* parent = nullptr);
  void setSettings(const StageDisplaySettings& settings);
  const Za4TimerStateLook& look() const { return look_; }
  Za4IconButton* defaultButton() const { return default_; }
  Za4ColorWell* well() const { return well_; }
  Za4TallyChip* tally() const { return tally_; }
  // What the colour well's choice does: the default colour clears the custom one.
  void choose(quint32 argb);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  TimerState state_;
  Za4TimerStateLook look_;
  std::function<void(quint32)> onSet_;
  std::function<void()> onDefault_;
  Za4TallyChip* tally_;
  Za4IconButton* default_;
  Za4ColorWell* well_;
};

// "Service countdown" with the time left, read-only.
class Za4TimerSource : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4TimerSource(ProviderContainer& container, QWidget* parent = nullptr);
  QString remainingText() const;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void refresh();
  ProviderContainer& container_;
  Za4FieldPill* pill_;
  QWidget* remaining_;
  ProviderSubscription watch_;
};

}  // namespace tivro

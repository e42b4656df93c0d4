#pragma once
// What every account step shares: one request at a time with a busy state, the last error, a
// countdown after a rate limit and the error block under the form; the sentence for every
// account error; and the small controls the steps and the sheet are made of.
#include <QPointer>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/account/models/account_error.h"
#include "platform/async/timer_source.h"
#include "platform/state/state.h"
#include "ui/za4/motion/za4_state_box.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_focus_ring.h"
#include "ui/za4/za4_pressable.h"
#include "ui/za4/za4_widget.h"

class QBoxLayout;
class QVBoxLayout;

namespace tivro {

class AccountController;
class Za4Button;
class Za4ErrorLine;
class Za4TextView;

namespace AccountGlyphs {
inline constexpr TivroGlyph error = 0xE005;
inline constexpr TivroGlyph checkMark = 0xE026;
inline constexpr TivroGlyph offline = 0xE031;
inline constexpr TivroGlyph restoreOfferRow = 0xE033;
inline constexpr TivroGlyph restoreOfferBadge = 0xE043;
inline constexpr TivroGlyph done = 0xE0A9;
}  // namespace AccountGlyphs

// `waitSeconds` stands in for the error's own retry-after (a running countdown).
QString accountErrorCopy(const AccountError& error, std::optional<int> waitSeconds = std::nullopt);
// The account dialogs' and the setup pages' sentence: a wrong password and no network read
// shorter there; every other error as the sheets say it.
QString accountDialogErrorCopy(const AccountError& error);

// Turns once every 900 ms while shown: a faint full circle under a quarter arc.
class Spinner : public Za4Widget {
  Q_OBJECT
 public:
  explicit Spinner(QColor color = Qt::white, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  bool isTurning() const { return turn_.isRunning(); }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  QColor color_;
  Za4Repeater turn_;
};

// How far pills, wells and notices reach past the column on each side; a column that holds
// them keeps this much margin.
inline constexpr int kSheetBleed = 8;

// Adds `child` to `layout` at the column's width, laid out kSheetBleed px wider on both sides.
void addBleeding(QBoxLayout* layout, QWidget* child);

// The pill that spans the column: accent when it can be pressed, faint when not, with a
// spinner before the label while busy (presses are then ignored).
class SheetPrimaryButton : public Za4Pressable {
  Q_OBJECT
 public:
  explicit SheetPrimaryButton(QString label = {}, std::function<void()> onPress = {}, bool busy = false,
                              QWidget* parent = nullptr);
  void set(QString label, std::function<void()> onPress, bool busy);
  QString label() const { return label_; }
  bool isBusy() const { return busy_; }
  bool isActionable() const { return hasOnTap() && !busy_; }
  Spinner* spinner() const { return spinner_; }
  QSize sizeHint() const override;

 protected:
  bool acceptsTaps() const override { return hasOnTap() && !busy_; }
  void pressStateChanged() override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void place();
  QString label_;
  bool busy_ = false;
  Spinner* spinner_;
  Za4FocusRing ring_;
};

class SheetQuietButton : public Za4Pressable {
  Q_OBJECT
 public:
  explicit SheetQuietButton(QString label, std::function<void()> onPress, QWidget* parent = nullptr);
  QString label() const { return label_; }
  QSize sizeHint() const override;

 protected:
  void pressStateChanged() override;
  void paintEvent(QPaintEvent* e) override;

 private:
  QString label_;
  Za4FocusRing ring_;
};

class SheetLink : public Za4Pressable {
  Q_OBJECT
 public:
  explicit SheetLink(QString label = {}, std::function<void()> onTap = {}, QWidget* parent = nullptr);
  void set(QString label, std::function<void()> onTap);
  QString label() const { return label_; }
  QSize sizeHint() const override;

 protected:
  void pressStateChanged() override;
  void paintEvent(QPaintEvent* e) override;

 private:
  QString label_;
  Za4FocusRing ring_;
};

class SheetFooter : public QWidget {
  Q_OBJECT
 public:
  SheetFooter(QString prompt, QString linkLabel, std::function<void()> onLink, QWidget* parent = nullptr);
  SheetLink* link() const { return link_; }

 private:
  SheetLink* link_;
};

class SheetErrorLine : public QWidget {
  Q_OBJECT
 public:
  explicit SheetErrorLine(QString text, QWidget* parent = nullptr);
  QString text() const;

 private:
  Za4ErrorLine* line_;
};

class SheetNotice : public Za4Widget {
  Q_OBJECT
 public:
  SheetNotice(TivroGlyph icon, QString text, std::optional<QString> actionLabel = std::nullopt,
              std::function<void()> onAction = {}, QWidget* parent = nullptr);
  QString text() const;
  Za4Button* action() const { return action_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  Za4TextView* text_;
  Za4Button* action_ = nullptr;
};

// The behaviour every step that talks to the service shares. Subclasses lay out their form in
// column() and show what their state says in refresh(), which runs after every change.
class SheetStep : public Za4Widget {
  Q_OBJECT
 public:
  SheetStep(ProviderContainer& container, QWidget* parent = nullptr);
  ~SheetStep() override;

  bool busy() const { return busy_; }
  const std::optional<AccountError>& error() const { return error_; }
  int waitSeconds() const { return waitSeconds_; }
  bool idle() const { return !busy_ && waitSeconds_ <= 0; }
  // The step has begun to leave the screen (its sheet closed): nothing more may change.
  void leave() { left_ = true; }
  bool hasLeft() const { return left_; }

 protected:
  AccountController& account() const;
  TimerSource& timers() const;
  QVBoxLayout* column() const { return column_; }

  // Sends one request; refused while busy or during a rate-limit wait.
  QCoro::Task<> run(std::function<QCoro::Task<std::optional<AccountError>>()> action,
                    std::function<QCoro::Task<>()> onSuccess, std::function<void(const AccountError&)> onError = {});
  void fail();
  void startWait(int seconds);
  // Gives the focus back to `widget` after a request when nothing in the step holds it.
  void restoreFocus(QWidget* widget);
  // The error block for the current error, with `retry` behind "Try again".
  QWidget* errorBlock(std::function<void()> retry);
  // Puts the current error block into `holder` (its only child).
  void showErrorBlock(QWidget* holder, std::function<void()> retry);
  virtual void refresh() = 0;
  void changed();

  ProviderContainer& container_;

 private:
  QVBoxLayout* column_;
  bool busy_ = false;
  std::optional<AccountError> error_;
  TimerHandle waitTimer_;
  int waitSeconds_ = 0;
  bool left_ = false;
};

}  // namespace tivro

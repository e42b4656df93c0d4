#pragma once
// The editing state of one edit row: the slide's name and the text of its first visible text
// box, their focus, a short save delay, and the rules for writing changes back and for taking
// in changes made elsewhere. The row's view mirrors the two fields into it.
#include "features/slides/models/slide.h"
#include "platform/async/clock.h"
#include "platform/async/timer_source.h"

#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

inline constexpr std::chrono::milliseconds kEditRowSaveDelay{220};

// The first element, in element order, that is a visible text box.
std::optional<TextSlideElement> editedTextElement(const Slide& slide);

// Thread: UI thread only.
class SlideTextEditSession {
 public:
  using SaveHandler = std::function<QCoro::Task<>(Slide)>;

  SlideTextEditSession(SaveHandler onSave, std::function<void()> onFocus, Slide slide,
                       std::shared_ptr<TimerSource> timers, std::shared_ptr<Clock> clock);
  ~SlideTextEditSession();
  SlideTextEditSession(const SlideTextEditSession&) = delete;
  SlideTextEditSession& operator=(const SlideTextEditSession&) = delete;

  const QString& title() const { return title_; }
  const QString& body() const { return body_; }
  const Slide& slide() const { return slide_; }
  bool titleFocus() const { return titleFocus_; }
  bool bodyFocus() const { return bodyFocus_; }
  bool isSavePending() const { return saveTimer_.isActive(); }

  // Typing: each change restarts the save delay.
  void setTitle(const QString& text);
  void setBody(const QString& text);
  // Gaining focus selects the slide; losing it writes at once.
  void setTitleFocus(bool focused);
  void setBodyFocus(bool focused);

  // Called when the session sets a field from a newer slide (never while the field has focus).
  void setOnFieldsReplaced(std::function<void()> handler) { onFieldsReplaced_ = std::move(handler); }

  // Writes the pending change; completes once stored, or at once when nothing changed. The
  // write does not depend on the session, which may go away meanwhile.
  QCoro::Task<> commit();
  void queueSave();
  void didUpdateSlide(const Slide& slide);
  std::optional<TextSlideElement> textElement() const { return editedTextElement(slide_); }
  // Writes a change whose delay is still pending, then stops listening.
  void dispose();

  // The slide as the fields would store it; none when neither field changed it.
  std::optional<Slide> changedSlide() const;

 private:
  void focusChanged(bool gained);

  SaveHandler onSave_;
  std::function<void()> onFocus_;
  std::function<void()> onFieldsReplaced_;
  Slide slide_;
  QString title_, body_;
  bool titleFocus_ = false, bodyFocus_ = false;
  std::shared_ptr<TimerSource> timers_;
  std::shared_ptr<Clock> clock_;
  TimerHandle saveTimer_;
  bool disposed_ = false;
};

}  // namespace tivro

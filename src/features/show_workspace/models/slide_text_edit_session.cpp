/*
 * Keeps the typed title and body beside the last slide received, which is the baseline that
 * decides what has changed. Typing starts a delay, and its end, a loss of focus or disposal leads
 * to commit, which hands a changed copy to the save handler. The baseline does not move on commit;
 * it moves when didUpdateSlide brings a slide in.
 */
#include "features/show_workspace/models/slide_text_edit_session.h"

namespace tivro {
namespace {

// Free of the session: a row that goes away while its write runs leaves the write running.
QCoro::Task<> storeEditedSlide(SlideTextEditSession::SaveHandler onSave, Slide slide) {
  // Both parameters are taken by value so that the coroutine owns them. The handler has to outlive
  // the task it returned, because a lambda coroutine reads its captures from the function object.
  auto saving = onSave(std::move(slide));
  co_await std::move(saving);
}

}  // namespace

std::optional<TextSlideElement> editedTextElement(const Slide& slide) {
  for (const SlideElement& e : slide.elements) {
    if (const auto* text = e.as<TextSlideElement>(); text && text->visible) return *text;
  }
  return std::nullopt;
}

SlideTextEditSession::SlideTextEditSession(SaveHandler onSave, std::function<void()> onFocus, Slide slide,
                                           std::shared_ptr<TimerSource> timers, std::shared_ptr<Clock> clock)
    : onSave_(std::move(onSave)),
      onFocus_(std::move(onFocus)),
      slide_(std::move(slide)),
      title_(slide_.name),
      timers_(std::move(timers)),
      clock_(std::move(clock)) {
  if (auto text = editedTextElement(slide_)) body_ = text->text;
}

SlideTextEditSession::~SlideTextEditSession() { dispose(); }

void SlideTextEditSession::setTitle(const QString& text) {
  if (text == title_) return;
  title_ = text;
  queueSave();
}

void SlideTextEditSession::setBody(const QString& text) {
  if (text == body_) return;
  body_ = text;
  queueSave();
}

void SlideTextEditSession::setTitleFocus(bool focused) {
  if (focused == titleFocus_) return;
  titleFocus_ = focused;
  focusChanged(focused);
}

void SlideTextEditSession::setBodyFocus(bool focused) {
  if (focused == bodyFocus_) return;
  bodyFocus_ = focused;
  focusChanged(focused);
}

void SlideTextEditSession::focusChanged(bool gained) {
  if (disposed_) return;
  if (gained) {
    if (onFocus_) onFocus_();
  } else {
    commit();  // runs on by itself
  }
}

void SlideTextEditSession::queueSave() {
  if (disposed_) return;
  // The callback holds a bare this, so dispose has to cancel the timer, and no new one may start
  // after it.
  saveTimer_ = timers_->singleShot(kEditRowSaveDelay, [this] { commit(); });
}

std::optional<Slide> SlideTextEditSession::changedSlide() const {
  const std::optional<TextSlideElement> element = editedTextElement(slide_);
  const QString name = title_.trimmed();
  // A blank title is never stored, and spaces around it are no change: " Intro " equals a stored
  // "Intro". The body is compared as typed, so clearing it is a change.
  const bool nameChanged = !name.isEmpty() && name != slide_.name;
  const bool textChanged = element && body_ != element->text;
  if (!nameChanged && !textChanged) return std::nullopt;
  Slide changed = slide_;
  if (nameChanged) changed.name = name;
  if (textChanged) {
    for (SlideElement& e : changed.elements) {
      // The box is found again by id in the copy, and only its text is replaced; its other
      // properties carry over.
      if (e.base().id != element->id) continue;
      TextSlideElement edited = *element;
      edited.text = body_;
      e = SlideElement(edited);
      break;
    }
  }
  changed.updatedAt = clock_->nowMs();
  return changed;
}

QCoro::Task<> SlideTextEditSession::commit() {
  // Cancelled first, so that a write on focus loss is not followed by a second one from the timer.
  saveTimer_.cancel();
  std::optional<Slide> changed = changedSlide();
  // The task returned here is already complete, so a caller can await commit in either case.
  if (!changed || !onSave_) return []() -> QCoro::Task<> { co_return; }();
  return storeEditedSlide(onSave_, std::move(*changed));
}

void SlideTextEditSession::didUpdateSlide(const Slide& slide) {
  const qint64 previous = slide_.updatedAt;
  slide_ = slide;
  // With an unchanged time stamp the new slide becomes the baseline but the fields keep what was
  // typed. With a new stamp, only a field without focus takes over the slide's text.
  if (slide_.updatedAt == previous) return;
  bool replaced = false;
  if (!titleFocus_ && title_ != slide_.name) {
    title_ = slide_.name;
    replaced = true;
  }
  const std::optional<TextSlideElement> element = editedTextElement(slide_);
  const QString text = element ? element->text : QString();
  if (!bodyFocus_ && body_ != text) {
    body_ = text;
    replaced = true;
  }
  if (replaced && onFieldsReplaced_) onFieldsReplaced_();
}

void SlideTextEditSession::dispose() {
  if (disposed_) return;
  // The pending state is read before commit clears it. The returned task can be dropped because
  // the write holds its own handler and slide.
  if (saveTimer_.isActive()) commit();
  saveTimer_.cancel();
  disposed_ = true;
  onFocus_ = nullptr;
  onFieldsReplaced_ = nullptr;
}

}  // namespace tivro

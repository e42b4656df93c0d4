#pragma once
// Fixtures of the projection tests: media presence under the test's control, slides, and a
// native projection engine faked behind its channel.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "features/slides/models/slide.h"
#include "features/slides/ui/canvas/slide_canvas_media.h"
#include "platform/channel/binary_messenger.h"
#include "platform/channel/event_channel.h"
#include "platform/channel/method_channel.h"

namespace tivro::test {

// Every path is present unless marked absent or downloading.
class FakeMediaPresence final : public SlideMediaPresence {
 public:
  MediaPresence presenceOf(const QString& path) const override {
    asked.append(path);
    return marks.value(path, MediaPresence::present);
  }
  void mark(const QString& path, MediaPresence presence) { marks.insert(path, presence); }
  void arrive(const QString& path) { marks.remove(path); }

  QHash<QString, MediaPresence> marks;
  mutable QStringList asked;
};

Slide plainSlide(const QString& id, qint64 updatedAt = 100);
TextSlideElement textElement(const QString& id, const QString& text, SlideRect rect = {0.1, 0.2, 0.5, 0.25});

// Answers the engine's methods on the platform end of a messenger pair and records each call.
// Methods succeed with null unless told otherwise; a held method keeps its replies until
// `releaseHeld`.
class FakeEngineChannel {
 public:
  FakeEngineChannel();
  ~FakeEngineChannel();

  BinaryMessenger& appMessenger() { return *app_; }

  QList<MethodCall> calls;
  QHash<QString, MethodResult> answers;  // by method
  QSet<QString> held;

  QStringList methods() const;
  // The arguments of the `index`-th call of `method` (negative: from the end).
  EncodableValue argumentsOf(const QString& method, int index = -1) const;
  int count(const QString& method) const;
  void releaseHeld();

  // Sends an engine event; false while nobody listens.
  bool sendEvent(const EncodableValue& event);
  bool listening() const;

 private:
  std::unique_ptr<BinaryMessenger> app_;
  std::unique_ptr<BinaryMessenger> platform_;
  std::unique_ptr<MethodChannel> channel_;
  std::unique_ptr<EventChannel> events_;
  std::optional<EventSink> sink_;
  QList<std::pair<MethodReply, MethodResult>> pending_;
};

}  // namespace tivro::test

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
#include "platform/channel/binary_messenger.h"
#include "platform/channel/event_channel.h"
#include "platform/channel/method_channel.h"
#include "shared/media/media_presence.h"

namespace tivro::test {

// A media presence registry whose disk holds every path except those marked absent.
struct TestMedia {
  std::shared_ptr<QSet<QString>> absent = std::make_shared<QSet<QString>>();
  std::shared_ptr<MediaPresence> presence = std::make_shared<MediaPresence>(MediaPresence::Probes{
      .exists = [absent = absent](const QString& path) { return !absent->contains(path); }});

  void markAbsent(const QString& path) { absent->insert(path); }
  void markDownloading(const QString& path) { presence->markPending({path}); }
  void arrive(const QString& path) {
    absent->remove(path);
    presence->markArrived(path);
  }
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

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
#include "shared/media/media_presence.h"
#include "support/fake_plugin_channel.h"
#include "features/projection/services/tivro_vovazovor_engine.h"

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

// The native projection engine faked behind its channel.
class FakeEngineChannel : public FakePluginChannel {
 public:
  FakeEngineChannel() : FakePluginChannel(kVovazovorEngineChannel, kVovazovorEngineEventsChannel) {}
};

}  // namespace tivro::test

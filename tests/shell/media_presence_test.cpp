/*
 * Runs MediaPresence against real files in a temporary directory and a clock that moves by hand,
 * so a poll never has to wait for real time. The tests change the disk or mark paths pending or
 * arrived, let events run where probes are asynchronous, and then look at what listeners heard.
 * MediaArrivalWatch and AwaitedMedia are tested on top of the same presence object. Order matters:
 * a file has to exist before the poll or arrival mark that should find it.
 */
#include "shared/media/ui/awaited_media.h"
#include "shell_test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tivro;
using namespace std::chrono_literals;

namespace {

// The exists probe captures this, so the rig has to stay where it was built for as long as the
// presence can call it.
struct PresenceRig {
  PresenceRig() {
    MediaPresence::Probes probes;
    // Only synchronous look-ups are counted, so probes_ shows whether isHere went to the disk or
    // answered from memory.
    probes.exists = [this](const QString& path) {
      ++probes_;
      return QFileInfo(path).isFile();
    };
    // The path is taken by value because a coroutine can outlive the call that started it, and a
    // reference parameter could then dangle.
    probes.existsAsync = [](QString path) -> QCoro::Task<bool> { co_return QFileInfo(path).isFile(); };
    probes.timers = time;
    presence = std::make_shared<MediaPresence>(probes);
  }
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  void create(const QString& path) {
    QFile f(path);
    // ASSERT_TRUE leaves create alone, not the test that called it. The file is closed when f goes
    // out of scope, so it is complete on return.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  // One poll interval, and the asynchronous probes it starts.
  void poll() {
    time->advance(1s);
    test::drainEvents();
  }

  QTemporaryDir dir;
  // Initialised before the constructor body runs, so the body can already hand it to the probes.
  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>();
  std::shared_ptr<MediaPresence> presence;
  int probes_ = 0;
};

}  // namespace

TEST(MediaPresence, EmptyPendingAndUnlistenedPaths) {
  PresenceRig r;
  EXPECT_TRUE(r.presence->isHere(QString()));
  const QString present = r.path("here.png");
  r.create(present);
  r.presence->markPending({present});
  EXPECT_FALSE(r.presence->isHere(present));  // pending, although the file exists
  r.presence->markArrived(present);
  EXPECT_TRUE(r.presence->isHere(present));

  const QString missing = r.path("missing.png");
  // Earlier isHere calls may have probed too, so the count is compared with its value here.
  const int before = r.probes_;
  EXPECT_FALSE(r.presence->isHere(missing));
  EXPECT_FALSE(r.presence->isHere(missing));
  EXPECT_EQ(r.probes_, before + 2);  // not remembered without a listener
  EXPECT_FALSE(r.presence->isPolling());
}

TEST(MediaPresence, PollsOnlyWhileAListenedFileIsMissing) {
  PresenceRig r;
  const QString a = r.path("a.png");
  const QString b = r.path("b.png");
  int heardA = 0;
  const int idA = r.presence->addListener(a, [&] { ++heardA; });
  const int idB = r.presence->addListener(b, [] {});
  EXPECT_TRUE(r.presence->isPolling());
  r.poll();
  EXPECT_EQ(heardA, 0);
  r.create(a);
  r.poll();
  EXPECT_EQ(heardA, 1);
  EXPECT_TRUE(r.presence->isHere(a));
  EXPECT_TRUE(r.presence->isPolling());  // b is still missing
  // With a found and b no longer listened to, no listened path is missing, so polling stops
  // although b never came.
  r.presence->removeListener(b, idB);
  EXPECT_FALSE(r.presence->isPolling());
  r.presence->removeListener(a, idA);
}

TEST(MediaPresence, ArrivedButStillAbsentStartsThePollAndTellsListeners) {
  PresenceRig r;
  const QString p = r.path("download.mp4");
  r.presence->markPending({p});
  int heard = 0;
  r.presence->addListener(p, [&] { ++heard; });
  EXPECT_FALSE(r.presence->isPolling());  // pending paths are not polled
  // The listener hears the end of the pending state, not proof of a file, so it must ask isHere
  // again. The file itself brings the second call.
  r.presence->markArrived(p);
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(r.presence->isPolling());
  r.create(p);
  r.poll();
  EXPECT_EQ(heard, 2);
  EXPECT_FALSE(r.presence->isPolling());
}

TEST(MediaPresence, ArrivalWatchFiresOnceForTheFirstPathHere) {
  PresenceRig r;
  const QString here = r.path("here.png");
  const QString later = r.path("later.png");
  r.create(here);
  int arrived = 0;
  // The path that exists stands second in the list, so a watch that looked at the first path alone
  // would fail here.
  MediaArrivalWatch watch(r.presence, {later, here}, [&] { ++arrived; });
  EXPECT_EQ(arrived, 0);  // right after creation, not inside it
  test::drainEvents();
  EXPECT_EQ(arrived, 1);
  EXPECT_FALSE(watch.isActive());
  r.create(later);
  r.poll();
  EXPECT_EQ(arrived, 1);

  int never = 0;
  // Blank paths give a watch nothing to wait for, so it stays silent even though isHere answers
  // true for an empty path.
  MediaArrivalWatch empty(r.presence, {QString(), QString()}, [&] { ++never; });
  test::drainEvents();
  EXPECT_EQ(never, 0);
}

TEST(AwaitedMedia, PlaceholderUntilTheFileArrivesThenAFadeOf400ms) {
  PresenceRig r;
  QWidget host;
  za4ApplyTheme(&host, Za4Theme::forAppearance(Za4Appearance::dark));
  Za4ManualClock clock;
  Za4AnimationClock::attach(&host, &clock);
  const QString p = r.path("slide.png");
  auto* placeholder = new QWidget;
  auto* missing = new QWidget;
  auto* media = new AwaitedMedia(r.presence, p, new QWidget, placeholder, missing, &host);
  EXPECT_FALSE(media->isHere());
  EXPECT_EQ(media->backdropContent(), missing);  // neither here nor pending
  r.presence->markPending({p});
  EXPECT_EQ(media->backdropContent(), placeholder);
  r.create(p);
  r.presence->markArrived(p);
  EXPECT_TRUE(media->isHere());
  EXPECT_TRUE(media->backdropShown());
  // Half of the 400 ms gives a fade of about 0.5. The backdrop stays until the fade reaches 1.
  clock.advance(200);
  EXPECT_NEAR(media->fade(), 0.5, 0.01);
  clock.advance(200);
  EXPECT_EQ(media->fade(), 1);
  EXPECT_FALSE(media->backdropShown());

  // A new path whose file is here shows at once; a blank path is always here.
  const QString other = r.path("other.png");
  r.create(other);
  auto* second = new AwaitedMedia(r.presence, r.path("none.png"), new QWidget, new QWidget, nullptr, &host);
  second->setPath(other);
  EXPECT_TRUE(second->isHere());
  // The clock has not moved since setPath, so a fade of 1 means that none was started.
  EXPECT_EQ(second->fade(), 1);
  auto* blank = new AwaitedMedia(r.presence, QStringLiteral("   "), new QWidget, new QWidget, nullptr, &host);
  EXPECT_TRUE(blank->isHere());
  EXPECT_FALSE(blank->backdropShown());
}

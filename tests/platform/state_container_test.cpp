/*
 * Pins down how a ProviderContainer builds, caches, recomputes and disposes the holders behind its
 * providers. A provider is only a description: each container builds its own value from it,
 * ref.watch links one holder to another, and a controller's setState travels along those links to
 * the listeners. The tests count builds and record what listeners receive, so both a missing and
 * an extra notification show up. Timed bodies sleep on a FakeClock that the test moves with
 * advance(), and test::drainEvents() lets disposals that wait for the event loop take place.
 */
#include "platform/async/fake_time.h"
#include "platform/state/state.h"
#include "support/test_support.h"

#include <QString>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace tivro;
using namespace std::chrono_literals;

namespace {

// The defaulted == lets the container see that a new Layout equals the old one, and so skip the
// notification.
struct Layout {
  int width = 240;
  QString activity = "tivro";
  bool operator==(const Layout&) const = default;
};

class LayoutController : public StateController<Layout> {
 public:
  // The counter belongs to the test and is reached by pointer, so it can be read after the
  // controller is gone. It must outlive the container.
  explicit LayoutController(int* disposals) : StateController(Layout{}), disposals_(disposals) {}
  // setState replaces the whole Layout, so each setter carries the other field over from state().
  void setWidth(int width) { setState({width, state().activity}); }
  void setActivity(QString activity) { setState({state().width, std::move(activity)}); }

 protected:
  void onDispose() override { ++*disposals_; }

 private:
  int* disposals_;
};

// A value without ==: every new value counts as a change.
struct Opaque {
  int n = 0;
};

}  // namespace

TEST(StateContainer, CreatesEachHolderOncePerContainer) {
  int builds = 0;
  // The value is the build number itself, so a second build in the same container would read as 2.
  const auto counted = Provider<int>([&builds](Ref&) { return ++builds; });

  ProviderContainer container;
  EXPECT_EQ(container.read(counted), 1);
  EXPECT_EQ(container.read(counted), 1);
  auto sub = container.listen(counted, [](const int&) {});
  EXPECT_EQ(builds, 1);

  ProviderContainer other;  // every window has its own holders
  // The counter is shared by both containers: 2 shows that this one ran the body again, and the 1
  // below that the first kept its own value.
  EXPECT_EQ(other.read(counted), 2);
  EXPECT_EQ(container.read(counted), 1);
}

TEST(StateContainer, OverrideReplacesTheBodyForThatContainerOnly) {
  // The body throws, so a read that succeeds proves that the override ran in its place.
  const auto database = Provider<QString>([](Ref&) -> QString { throw std::runtime_error("no database"); });
  const auto greeting = Provider<QString>([&database](Ref& ref) { return "using " + ref.watch(database); });

  // Only database is overridden; greeting runs its normal body and meets the override through
  // ref.watch.
  ProviderContainer test({database.overrideWithValue("fake.db")});
  EXPECT_EQ(test.read(greeting), "using fake.db");

  ProviderContainer real;
  EXPECT_THROW(real.read(greeting), std::runtime_error);

  const auto counter = StateProvider<int>([](Ref&) { return 0; });
  // Here the override supplies a whole controller, starting at 7 instead of the body's 0.
  ProviderContainer seeded({counter.overrideWith([](Ref&) { return std::make_shared<ValueController<int>>(7); })});
  EXPECT_EQ(seeded.read(counter), 7);
}

TEST(StateContainer, DerivedHolderRecomputesWhenWhatItWatchesChanges) {
  const auto counter = StateProvider<int>([](Ref&) { return 1; });
  int builds = 0;
  const auto doubled = Provider<int>([&](Ref& ref) {
    ++builds;
    return ref.watch(counter) * 2;
  });

  ProviderContainer container;
  std::vector<std::pair<int, int>> seen;
  // A null previous would be recorded as -1. The one expected pair is {2, 10}: 1 * 2 before the
  // change and 5 * 2 after it, with no call for the value that was there when listening began.
  auto sub = container.listen(doubled, [&](const int* previous, const int& next) {
    seen.emplace_back(previous ? *previous : -1, next);
  });
  container.read(counter.controller()).setState(5);
  EXPECT_EQ(container.read(doubled), 10);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{2, 10}}));

  container.read(counter.controller()).setState(5);  // equal: nothing rebuilds
  // One build came from listen and one from the change to 5; the second setState(5) adds none.
  EXPECT_EQ(builds, 2);
}

TEST(StateContainer, DiamondDependentRebuildsOnceWithSettledSources) {
  const auto source = StateProvider<int>([](Ref&) { return 1; });
  const auto plusOne = Provider<int>([&](Ref& ref) { return ref.watch(source) + 1; });
  const auto timesTen = Provider<int>([&](Ref& ref) { return ref.watch(source) * 10; });
  std::vector<std::pair<int, int>> builds;
  // Both inputs depend on source, so a rebuild after just one of them had changed would record a
  // mixed pair such as {3, 10}. The holder must wait for both: {2, 10} at first, then {3, 20}, and
  // a single notification with 3 + 20 = 23.
  const auto both = Provider<int>([&](Ref& ref) {
    builds.emplace_back(ref.watch(plusOne), ref.watch(timesTen));
    return builds.back().first + builds.back().second;
  });

  ProviderContainer container;
  std::vector<int> seen;
  auto sub = container.listen(both, [&](const int& v) { seen.push_back(v); });
  container.read(source.controller()).setState(2);

  EXPECT_EQ(builds, (std::vector<std::pair<int, int>>{{2, 10}, {3, 20}}));
  EXPECT_EQ(seen, std::vector<int>{23});
}

TEST(StateContainer, EqualValueStopsPropagation) {
  const auto source = StateProvider<int>([](Ref&) { return 1; });
  const auto isPositive = Provider<bool>([&](Ref& ref) { return ref.watch(source) > 0; });
  int labelBuilds = 0;
  const auto label = Provider<QString>([&](Ref& ref) {
    ++labelBuilds;
    return QString(ref.watch(isPositive) ? "positive" : "not positive");
  });
  int opaqueNotifications = 0;
  // The element type has no ==, and the vector hides that: a check on the vector type alone could
  // pass although the comparison itself wouldn't compile.
  const auto opaque = Provider<std::vector<Opaque>>([&](Ref& ref) { return std::vector{Opaque{ref.watch(source)}}; });

  ProviderContainer container;
  auto labelSub = container.listen(label, [](const QString&) {});
  auto opaqueSub = container.listen(opaque, [&](const std::vector<Opaque>&) { ++opaqueNotifications; });
  container.read(source.controller()).setState(8);
  // The change to 8 gave the first notification; this forced rebuild gives the second, though the
  // number inside is 8 both times.
  container.invalidate(opaque);
  EXPECT_EQ(labelBuilds, 1);          // isPositive stayed true
  EXPECT_EQ(opaqueNotifications, 2);  // no ==: every recomputation is a change
}

TEST(StateContainer, SelectNotifiesOnlyWhenTheSelectedPartChanges) {
  int disposals = 0;
  const auto layout = ControllerProvider<LayoutController>(
      [&disposals](Ref&) { return std::make_shared<LayoutController>(&disposals); });
  int activityBuilds = 0;
  const auto activityTitle = Provider<QString>([&](Ref& ref) {
    ++activityBuilds;
    // Watching the selection and not layout itself ties this body to activity alone, so the two
    // width changes below leave activityBuilds at 1.
    return ref.watch(layout.select(&Layout::activity)).toUpper();
  });

  ProviderContainer container;
  std::vector<std::pair<QString, QString>> activities;
  auto sub = container.listen(layout.select(&Layout::activity), [&](const QString* previous, const QString& next) {
    activities.emplace_back(previous ? *previous : "none", next);
  });
  auto titleSub = container.listen(activityTitle, [](const QString&) {});
  // The reference stays good for the whole test because layout watches nothing, so no change here
  // replaces its controller.
  auto& controller = container.read(layout.controller());

  controller.setWidth(300);
  controller.setWidth(320);
  EXPECT_TRUE(activities.empty());
  EXPECT_EQ(activityBuilds, 1);

  controller.setActivity("media");
  EXPECT_EQ(activities, (std::vector<std::pair<QString, QString>>{{"tivro", "media"}}));
  EXPECT_EQ(container.read(activityTitle), "MEDIA");
  EXPECT_EQ(activityBuilds, 2);
  // select takes any callable as well as a member pointer. The 320 shows that the width changes
  // were stored even though the activity listeners weren't told.
  EXPECT_EQ(container.read(layout.select([](const Layout& l) { return l.width; })), 320);
}

TEST(StateContainer, ControllerPublishesEachNewStateToListeners) {
  int disposals = 0;
  const auto layout = ControllerProvider<LayoutController>(
      [&disposals](Ref&) { return std::make_shared<LayoutController>(&disposals); });
  ProviderContainer container;
  std::vector<int> widths;
  // Registered before the recording listener, so that an exception let through here could keep the
  // next one from being called.
  auto failing = container.listen(layout, [](const Layout&) { throw std::runtime_error("view bug"); });
  // fireImmediately delivers the current state during listen, which is where the leading 240 in
  // widths comes from.
  auto sub = container.listen(layout, [&](const Layout& l) { widths.push_back(l.width); }, {.fireImmediately = true});
  auto& controller = container.read(layout.controller());  // a failing listener is logged, the rest go on
  controller.setWidth(250);
  // This Layout equals the one before it, so 250 appears just once in widths.
  controller.setWidth(250);
  controller.setWidth(260);
  EXPECT_EQ(widths, (std::vector<int>{240, 250, 260}));

  sub.close();
  controller.setWidth(270);
  EXPECT_EQ(widths.size(), 3u);
}

TEST(StateContainer, FamilyGivesOneHolderPerEqualArgument) {
  struct Range {  // no hash: members are told apart by == alone
    int from = 0;
    int to = 0;
    bool operator==(const Range&) const = default;
  };
  int builds = 0;
  // Each call of titled makes a provider anew, so the holder has to be found by family and
  // argument. "a" as a literal and as a QString are equal and share one holder; with "b" that
  // makes two builds.
  const auto titled = ProviderFamily<QString, QString>([&builds](Ref&, const QString& id) {
    ++builds;
    return "deck " + id;
  });
  const auto span = ProviderFamily<int, Range>([](Ref&, const Range& r) { return r.to - r.from; });

  ProviderContainer container;
  EXPECT_EQ(container.read(titled("a")), "deck a");
  EXPECT_EQ(container.read(titled(QString("a"))), "deck a");
  EXPECT_EQ(container.read(titled("b")), "deck b");
  EXPECT_EQ(builds, 2);
  // The two ranges differ only in from: 4 - 1 = 3 and 4 - 2 = 2. Mixing up the two arguments would
  // give 3 twice.
  EXPECT_EQ(container.read(span({1, 4})), 3);
  EXPECT_EQ(container.read(span({2, 4})), 2);

  // The override covers the one member for "a"; "b" still runs the family's body.
  ProviderContainer overridden({titled("a").overrideWithValue("fixed")});
  EXPECT_EQ(overridden.read(titled("a")), "fixed");
  EXPECT_EQ(overridden.read(titled("b")), "deck b");
}

TEST(StateContainer, AutoDisposeHolderGoesWhenNothingListens) {
  int builds = 0;
  int disposed = 0;
  // The value is the build number: 1 while dependent holds it, and 2 when it is read again after
  // being dropped.
  const auto source = Provider<int>([&](Ref& ref) {
    ref.onDispose([&disposed] { ++disposed; });
    return ++builds;
  }, {.name = "source", .autoDispose = true});
  const auto dependent = Provider<int>([&](Ref& ref) { return ref.watch(source) * 10; }, {.autoDispose = true});
  // Has no autoDispose, so it must survive a mere read and every drain below, in contrast to the
  // two above.
  const auto kept = Provider<int>([](Ref&) { return 1; });

  ProviderContainer container;
  auto sub = container.listen(dependent, [](const int&) {});
  container.read(kept);
  // Gives a wrongly scheduled disposal the chance to run before the check. source has no listener
  // of its own, just the watch from dependent.
  test::drainEvents();
  EXPECT_TRUE(container.exists(source));  // its dependent keeps it

  sub.close();
  EXPECT_TRUE(container.exists(dependent));  // dropped on the next turn, not mid-call
  // Once dependent goes, source loses its last watcher, so both must be gone after this one call.
  test::drainEvents();
  EXPECT_FALSE(container.exists(dependent));
  EXPECT_FALSE(container.exists(source));
  EXPECT_EQ(disposed, 1);
  EXPECT_TRUE(container.exists(kept));

  EXPECT_EQ(container.read(source), 2);  // a mere read lasts until the next turn
  test::drainEvents();
  EXPECT_FALSE(container.exists(source));
  EXPECT_EQ(disposed, 2);
}

TEST(StateContainer, RebuildDisposesThePreviousBuildAndController) {
  const auto scope = StateProvider<QString>([](Ref&) { return QString("org.default"); });
  int disposals = 0;
  std::vector<QString> events;
  const auto settings = ControllerProvider<LayoutController>([&](Ref& ref) {
    const QString workspace = ref.watch(scope);
    events.push_back("create " + workspace);
    // workspace is captured by value, so the callback names the scope of its own build even when
    // it runs after scope has changed.
    ref.onDispose([&events, workspace] { events.push_back("dispose " + workspace); });
    return std::make_shared<LayoutController>(&disposals);
  });

  ProviderContainer container;
  auto sub = container.listen(settings, [](const Layout&) {});
  auto& first = container.read(settings.controller());
  // The guard can be kept past the controller's disposal, and turns false when that happens. Code
  // that resumes later can test it without touching the controller.
  const auto alive = first.guard();
  first.setWidth(500);

  // The listener on settings makes the rebuild happen within this call: events is compared right
  // after it, with no read between. The old build is disposed before the new one is created.
  container.read(scope.controller()).setState("church.1");
  EXPECT_EQ(events, (std::vector<QString>{"create org.default", "dispose org.default", "create church.1"}));
  EXPECT_EQ(disposals, 1);
  EXPECT_FALSE(alive);
  EXPECT_FALSE(first.mounted());
  // first still refers to a live object only because its deletion waits for the event loop, so
  // this must come before drainEvents(). The 240 below is the new controller's default, not the
  // old one's 500 or 900.
  first.setWidth(900);  // a disposed controller publishes nothing
  EXPECT_EQ(container.read(settings).width, 240);
  test::drainEvents();  // the old controller object goes now
}

TEST(StateContainer, DestroyingTheContainerDisposesDependentsFirst) {
  std::vector<QString> order;
  const auto database = Provider<int>([&](Ref& ref) {
    ref.onDispose([&order] { order.push_back("database"); });
    return 1;
  });
  // A dependent goes before what it watches, so its cleanup can still rely on its source.
  const auto repository = Provider<int>([&](Ref& ref) {
    ref.onDispose([&order] { order.push_back("repository"); });
    return ref.watch(database);
  });
  {
    // The block ends the container's life before order is compared; order sits outside because the
    // callbacks write to it during that destruction.
    ProviderContainer container;
    container.read(repository);
  }
  EXPECT_EQ(order, (std::vector<QString>{"repository", "database"}));
}

TEST(StateContainer, FailingBodyPutsDependentsInErrorUntilItRecovers) {
  const auto ready = StateProvider<bool>([](Ref&) { return false; });
  const auto repository = Provider<QString>([&](Ref& ref) -> QString {
    // ready is watched before the throw, so the failed build still has its link to it. Without
    // that link setState(true) would have nothing to restart.
    if (!ref.watch(ready)) throw std::runtime_error("appDatabaseProvider must be overridden");
    return "repository";
  });
  const auto title = Provider<QString>([&](Ref& ref) { return ref.watch(repository) + " title"; });
  // A lambda can't use an auto variable inside that variable's own initializer, so circular's body
  // goes through this function. It must be filled in before the first read, as calling an empty
  // std::function throws std::bad_function_call.
  std::function<int(Ref&)> selfWatch;
  const auto circular = Provider<int>([&selfWatch](Ref& ref) { return selfWatch(ref); });
  selfWatch = [&circular](Ref& ref) { return ref.watch(circular); };

  ProviderContainer container;
  auto sub = container.listen(title, [](const QString&) {});
  // title doesn't throw anything itself: the repository's exception passes through ref.watch and
  // reaches the reader with its type and text kept.
  try {
    container.read(title);
    FAIL() << "expected the repository's error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "appDatabaseProvider must be overridden");
  }
  container.read(ready.controller()).setState(true);
  EXPECT_EQ(container.read(title), "repository title");
  // A holder that watches itself must end in an error, not in endless recursion.
  EXPECT_THROW(container.read(circular), std::logic_error);
}

TEST(StateContainer, RefIsUnmountedAfterRebuildAndWatchOnlyWorksWhileBuilding) {
  const auto source = StateProvider<int>([](Ref&) { return 0; });
  std::optional<Ref> kept;
  const auto holder = Provider<int>([&](Ref& ref) {
    // Copies the Ref out of the build. Each build overwrites it, which is why the first one is
    // copied again into first below.
    kept = ref;
    return ref.watch(source);
  });
  ProviderContainer container;
  container.read(holder);
  const Ref first = *kept;
  EXPECT_TRUE(first.mounted());
  EXPECT_EQ(first.read(source), 0);
  // watch would add a dependency to a build that has ended, so it throws, while a plain read is
  // still allowed as long as that build is the current one.
  EXPECT_THROW(first.watch(source), std::logic_error);  // not building

  container.read(source.controller()).setState(1);
  // holder has no listener, so this read makes sure that its rebuild has run before first is
  // checked.
  container.read(holder);
  EXPECT_FALSE(first.mounted());
  EXPECT_THROW(first.read(source), std::logic_error);
  EXPECT_TRUE(kept->mounted());
}

TEST(StateContainer, RefListenLastsForOneBuild) {
  const auto sessionKey = StateProvider<QString>([](Ref&) { return QString("org.default#1"); });
  std::vector<QString> resets;
  int disposals = 0;
  const auto runtime = ControllerProvider<LayoutController>([&](Ref& ref) {
    // Unlike watch, listen doesn't tie the build to sessionKey: the new key runs the callback and
    // the controller stays. A rebuild would bring disposals to 2 by the end of the test.
    ref.listen(sessionKey, [&resets](const QString* previous, const QString& next) {
      if (previous && *previous != next) resets.push_back(next);
    });
    return std::make_shared<LayoutController>(&disposals);
  });
  auto container = std::make_unique<ProviderContainer>();
  container->read(runtime);
  container->read(sessionKey.controller()).setState("church.7#1");
  EXPECT_EQ(resets, std::vector<QString>{"church.7#1"});
  container.reset();
  EXPECT_EQ(disposals, 1);
}

TEST(StateContainer, FutureHolderGoesFromLoadingToDataOrError) {
  auto time = std::make_shared<FakeClock>();
  // The Ref is taken by value, so the coroutine's frame has its own copy to use after it suspends.
  const auto delayed = FutureProvider<int>([](Ref ref) -> QCoro::Task<int> {
    co_await ref.read(timerSourceProvider)->sleep(100ms);
    co_return 42;
  });
  const auto failing = FutureProvider<int>([](Ref) -> QCoro::Task<int> {
    throw std::runtime_error("offline");
    // Never reached, but it makes the lambda a coroutine, so the exception above is stored in the
    // task and not thrown at the caller.
    co_return 0;
  });
  const auto immediate = FutureProvider<int>([](Ref) -> QCoro::Task<int> { co_return 1; });

  ProviderContainer container(fakeTimeOverrides(time));
  std::vector<bool> loading;
  // Loading is already the state when this listener is added, so the one recorded entry is the
  // false that comes with the data.
  auto sub = container.listen(delayed, [&](const AsyncValue<int>& v) { loading.push_back(v.isLoading()); });
  EXPECT_TRUE(container.read(delayed).isLoading());
  time->advance(100ms);
  EXPECT_EQ(container.read(delayed).valueOr(0), 42);
  EXPECT_EQ(loading, std::vector<bool>{false});

  const auto error = container.read(failing);
  ASSERT_TRUE(error.hasError());
  EXPECT_EQ(error.error()->message, "offline");
  // A body that never suspends is finished by the first read, so its data is there without a turn
  // of the event loop.
  EXPECT_EQ(container.read(immediate), AsyncValue<int>::data(1));

  // This container has no fake time: the override wraps 7 as finished data, so the sleeping body
  // isn't needed.
  ProviderContainer fixed({delayed.overrideWithValue(7)});
  EXPECT_EQ(*fixed.read(delayed).value(), 7);
}

TEST(StateContainer, FutureResultOfAnOlderBuildIsDropped) {
  auto time = std::make_shared<FakeClock>();
  const auto query = StateProvider<QString>([](Ref&) { return QString("first"); });
  const auto search = FutureProvider<QString>([&query](Ref ref) -> QCoro::Task<QString> {
    // The watch has to come before the first co_await, while the holder is still building.
    const QString text = ref.watch(query);
    // The older search would finish last, at 200 ms against 50 ms for the newer one. If its result
    // weren't dropped, results would end with "first".
    co_await ref.read(timerSourceProvider)->sleep(text == "first" ? 200ms : 50ms);
    co_return text;
  });
  ProviderContainer container(fakeTimeOverrides(time));
  std::vector<QString> results;
  auto sub = container.listen(search, [&](const AsyncValue<QString>& v) {
    if (v.hasValue()) results.push_back(*v.value());
  });
  container.read(search);
  container.read(query.controller()).setState("second");
  time->advance(300ms);
  EXPECT_EQ(results, std::vector<QString>{"second"});
}

TEST(StateContainer, StreamHolderFollowsItsSinkUntilRebuilt) {
  const auto repository = StateProvider<int>([](Ref&) { return 1; });
  std::vector<StreamSink<QString>> sinks;
  int cancelled = 0;
  // Each build's sink is kept, so the test can write through sinks[0] after sinks[1] has taken
  // over.
  const auto titles = StreamProvider<QString>([&](Ref& ref, StreamSink<QString> sink) {
    // The value isn't used; the watch is there so that a new repository ends this subscription and
    // starts another.
    ref.watch(repository);
    sinks.push_back(sink);
    ref.onDispose([&cancelled] { ++cancelled; });
  });

  ProviderContainer container;
  auto sub = container.listen(titles, [](const AsyncValue<QString>&) {});
  EXPECT_TRUE(container.read(titles).isLoading());
  sinks[0].add("Amazing Grace");
  EXPECT_EQ(container.read(titles).valueOr(""), "Amazing Grace");
  sinks[0].addError(std::make_exception_ptr(std::runtime_error("query failed")));
  EXPECT_EQ(container.read(titles).error()->message, "query failed");

  container.read(repository.controller()).setState(2);  // resubscribes on the new repository
  EXPECT_EQ(cancelled, 1);
  EXPECT_FALSE(sinks[0].isActive());
  // Neither this text nor the earlier title may show: the new build starts from loading until its
  // own sink delivers.
  sinks[0].add("stale");
  EXPECT_TRUE(container.read(titles).isLoading());
  sinks[1].add("How Great");
  EXPECT_EQ(container.read(titles).valueOr(""), "How Great");
}

TEST(StateContainer, InvalidateRebuildsAHolder) {
  int builds = 0;
  const auto media = Provider<int>([&builds](Ref&) { return ++builds; });
  ProviderContainer container;
  container.invalidate(media);  // not created yet: nothing to do
  EXPECT_EQ(builds, 0);
  container.read(media);
  container.invalidate(media);
  // The 2 counts the first read and the rebuild; the invalidate before the holder existed added
  // nothing.
  EXPECT_EQ(container.read(media), 2);
}

// Destroy the owner while work is in flight, then let the work finish: nothing may be touched.
TEST(StateContainer, ContainerDestroyedWhileWorkIsInFlight) {
  auto time = std::make_shared<FakeClock>();
  const auto slow = FutureProvider<int>([](Ref ref) -> QCoro::Task<int> {
    co_await ref.read(timerSourceProvider)->sleep(100ms);
    // Must come before the next read, since reading through an unmounted Ref throws
    // std::logic_error.
    if (!ref.mounted()) co_return -1;
    co_return ref.read(clockProvider)->nowMs() > 0 ? 1 : 0;
  });

  class Loader : public StateController<int> {
   public:
    // The returned task is dropped at once. A QCoro task starts when it is called and runs on
    // without its Task object, so load can outlive this controller.
    Loader(Ref ref, bool* finished) : StateController(0), ref_(ref) { load(finished); }

   private:
    QCoro::Task<> load(bool* finished) {
      // Taken before the suspension, while the controller surely exists. After the co_await the
      // object may be gone, so nothing but the frame's own finished and alive may be used until
      // alive has been tested.
      auto alive = guard();
      co_await ref_.read(timerSourceProvider)->sleep(50ms);
      *finished = true;
      if (!alive) co_return;
      setState(1);
    }
    Ref ref_;
  };
  bool finished = false;
  const auto loader = ControllerProvider<Loader>([&finished](Ref& ref) { return std::make_shared<Loader>(ref, &finished); });

  auto container = std::make_unique<ProviderContainer>(fakeTimeOverrides(time));
  auto sub = container->listen(slow, [](const AsyncValue<int>&) {});
  container->read(loader);
  container.reset();
  // The subscription outlives its container here, so close() has to cope with that.
  sub.close();
  // Passes both sleeps, 50 ms and 100 ms. The test holds the clock itself, so it can still wake
  // the loader after the container has gone.
  time->advance(200ms);
  test::drainEvents();
  EXPECT_TRUE(finished);
}

// The registry as live state: the workspace scope, the session key, the selector's air lock and
// the content providers that follow the active workspace.
#include "content_fixture.h"
#include "features/content/state/content_providers.h"
#include "features/library_selector/library_selector.h"
#include "features/output_management/state/anything_on_air_provider.h"
#include "platform/async/errors.h"
#include "support/account_fake/fake_account_service.h"
#include "support/account_fake/memory_secret_store.h"
#include "support/task_wait.h"

using namespace tivro;
using namespace tivro::test;

namespace {

// Runs the providers against the fixture's database, in-memory settings and a local account
// service. Tests may write to the settings before start() and read afterwards what the container
// stored there.
class SelectorTest : public ContentTest {
 protected:
  // Starts the account service if it isn't listening yet, then returns a container whose registry
  // has finished loading. Without that wait, a test could read the initial state in place of the
  // stored one.
  std::unique_ptr<ProviderContainer> start() {
    EXPECT_TRUE(service.listening() || service.start());
    auto container = std::make_unique<ProviderContainer>(std::vector<Override>{
        appSettingsStoreProvider.overrideWithValue(settings), appDatabaseProvider.overrideWithValue(db()),
        accountBaseUrlProvider.overrideWithValue(service.baseUrl()),
        secureSecretStoreProvider.overrideWithValue(std::make_shared<MemorySecretStore>())});
    EXPECT_TRUE(waitUntil([&] { return !container->read(libraryRegistryProvider).load.isLoading(); }));
    return container;
  }
  // Signs in at the stand-in service as an account of `org`.
  void signIn(ProviderContainer& c, std::optional<QString> org, QString name = "Grace Church") {
    service.addAccount({"office@example.org", "pass phrase", name, {}, org.value_or(QString()), true, true});
    EXPECT_EQ(await(c.read(accountControllerProvider.controller()).signIn("office@example.org", "pass phrase")), std::nullopt);
  }
  void signOut(ProviderContainer& c) { await(c.read(accountControllerProvider.controller()).signOut()); }
  // Stages a frame as preview first, because that is what goLive then puts out. The ASSERT leaves
  // this helper alone on failure; the calling test runs on.
  void goOnAir(ProviderContainer& c) {
    PresentationFrame frame;
    frame.slideId = "s";
    c.read(presentationRuntimeProvider.controller()).stagePreview(frame, "s");
    c.read(presentationRuntimeProvider.controller()).goLive({});
    ASSERT_TRUE(c.read(anythingOnAirProvider));
  }
  void clearAir(ProviderContainer& c) { c.read(presentationRuntimeProvider.controller()).clearLive(PresentationOutputChannel::audience); }
  QString active(ProviderContainer& c) { return c.read(libraryRegistryProvider).activeWorkspaceId; }
  // Links the computer library to another organisation, so a sign-in gets a library of its own.
  void linkComputerTo(const QString& org) {
    await(LibraryRegistryStore(settings).upsert({"org.default", LibraryKind::computer, org, "This computer", 1}));
  }

  std::shared_ptr<InMemorySettingsStore> settings = std::make_shared<InMemorySettingsStore>();
  FakeAccountService service;
};

}  // namespace

TEST_F(SelectorTest, ScopeAndSessionKeyFollowTheRegistry) {
  // A registry that hasn't loaded gives the empty scope, which has no workspace id to offer.
  // Readers of settingsWorkspaceIdOf must handle nullopt during that time.
  EXPECT_EQ(workspaceScopeOf(LibraryRegistryState{}), CurrentWorkspaceScope{});
  ProviderContainer loading({currentWorkspaceScopeProvider.overrideWithValue({})});
  EXPECT_EQ(settingsWorkspaceIdOf(loading), std::nullopt);

  ProviderContainer bare({appSettingsStoreProvider.overrideWithValue(settings)});
  // The key is the workspace id, "#" and the content generation. It can be read at once, before
  // the registry has loaded.
  EXPECT_EQ(bare.read(librarySessionKeyProvider), "org.default#0");
  ASSERT_TRUE(waitUntil([&] { return bare.read(currentWorkspaceScopeProvider).isReady; }));
  EXPECT_EQ(bare.read(currentWorkspaceScopeProvider), (CurrentWorkspaceScope{"org.default", "This computer", true}));
  EXPECT_EQ(settingsWorkspaceIdOf(bare), "org.default");

  // No record for the active id still gives a ready scope, named after the computer.
  EXPECT_EQ(workspaceScopeOf({{}, "church.q", LoadedStore::loaded()}), (CurrentWorkspaceScope{"church.q", "This computer", true}));
  // Raising the generation gives a new key while the workspace stays the same.
  bare.read(libraryContentGenerationProvider.controller()).setState(1);
  EXPECT_EQ(bare.read(librarySessionKeyProvider), "org.default#1");

  // Without any settings store the registry is the computer library alone, at once.
  ProviderContainer none;
  EXPECT_EQ(none.read(libraryRegistryProvider), LibraryRegistryState::computerOnly());
}

TEST_F(SelectorTest, ASignInWhileOnAirWaitsAndSurvivesUntilAirClears) {
  // Needed for the switch to be visible: with an unlinked computer library the active id would
  // stay org.default both before and after.
  linkComputerTo("other");
  auto c = start();
  c->read(librarySelectorProvider)->start();
  goOnAir(*c);
  signIn(*c, QStringLiteral("grace"));
  // Lets queued work run first, so that a switch made too early would show in the checks below.
  drainEvents();
  EXPECT_TRUE(c->read(librarySwitchPendingProvider));
  EXPECT_EQ(active(*c), "org.default");
  // The waiting switch is also kept in the settings, where a later start can find it if the
  // program ends while on air.
  EXPECT_EQ(settings->value(kLibrariesPendingKey), R"({"to":"church","organizationId":"grace","label":"Grace Church"})");

  clearAir(*c);
  ASSERT_TRUE(waitUntil([&] { return active(*c) == "church.grace"; }));
  EXPECT_FALSE(c->read(librarySwitchPendingProvider));
  // The key is removed only after the switch has taken effect, possibly a little later, so this
  // waits instead of checking once.
  EXPECT_TRUE(waitUntil([&] { return !settings->value(kLibrariesPendingKey).has_value(); }));
  EXPECT_EQ(c->read(currentWorkspaceScopeProvider).workspaceName, "Grace Church");
}

TEST_F(SelectorTest, OnlyTheLatestRequestCounts) {
  linkComputerTo("other");
  auto c = start();
  c->read(librarySelectorProvider)->start();
  goOnAir(*c);
  signIn(*c, QStringLiteral("grace"));
  // Signing out while on air replaces the waiting request for "grace". When the air clears, the
  // computer library stays active and no church.grace record is left, hence the single library
  // below.
  signOut(*c);
  clearAir(*c);
  drainEvents();
  EXPECT_TRUE(waitUntil([&] { return !settings->value(kLibrariesPendingKey).has_value(); }));
  EXPECT_EQ(active(*c), "org.default");
  EXPECT_EQ(c->read(libraryRegistryProvider).libraries.size(), 1);

  // Two requests off air in one turn: the first never applies.
  c->read(librarySelectorProvider)->requestChurchLibrary("first", "First");
  c->read(librarySelectorProvider)->requestChurchLibrary("second", "Second");
  ASSERT_TRUE(waitUntil([&] { return active(*c) == "church.second"; }));
  drainEvents();
  // The computer library and church.second; the overtaken request must not leave a record for
  // "first" behind.
  EXPECT_EQ(c->read(libraryRegistryProvider).libraries.size(), 2);
}

TEST_F(SelectorTest, SignInsWithoutAValidOrganisationChangeNothing) {
  auto c = start();
  c->read(librarySelectorProvider)->start();
  signIn(*c, std::nullopt);
  // The space makes this id invalid, so no switch is requested, just as with no organization at
  // all.
  signIn(*c, QStringLiteral("bad id"));
  drainEvents();
  EXPECT_EQ(settings->value(kLibrariesPendingKey), std::nullopt);
  // Unlinked computer library: the organisation's content lives in it; a blank name gives the e-mail.
  signIn(*c, QStringLiteral("grace"), QStringLiteral("  "));
  // The request is stored first even when nothing is on air, and cleared once it has been handled.
  // Handling it changes no active id here, because the computer library serves the organization.
  EXPECT_EQ(settings->value(kLibrariesPendingKey).value_or(""),
            R"({"to":"church","organizationId":"grace","label":"office@example.org"})");
  EXPECT_TRUE(waitUntil([&] { return !settings->value(kLibrariesPendingKey).has_value(); }));
  EXPECT_EQ(active(*c), "org.default");
}

TEST_F(SelectorTest, AStoredSwitchIsAppliedAtStartAndLinkingRespectsOwnLibraries) {
  linkComputerTo("other");
  await(LibraryRegistryStore(settings).setPendingSwitch(LibrarySwitch::church("grace", "Grace")));
  // Loading applies the stored switch before any container exists, so the state handed to the
  // container already names church.grace.
  const LibraryRegistryState booted = await(loadLibraryRegistryState(settings, true));
  EXPECT_EQ(booted.activeWorkspaceId, "church.grace");
  EXPECT_EQ(settings->value(kLibrariesPendingKey), std::nullopt);

  // With an initial state supplied, the registry can be read straight away and no wait for loading
  // is needed.
  ProviderContainer c({appSettingsStoreProvider.overrideWithValue(settings),
                       libraryRegistryInitialStateProvider.overrideWithValue(booted)});
  EXPECT_EQ(c.read(libraryRegistryProvider), booted);
  auto& registry = c.read(libraryRegistryProvider.controller());
  // Refused because "grace" already has a library of its own, and linking would give it two.
  // "hope" has none, so it replaces the earlier link to "other".
  EXPECT_FALSE(await(registry.linkComputerLibrary("grace")));
  EXPECT_TRUE(await(registry.linkComputerLibrary("hope")));
  EXPECT_EQ(c.read(libraryRegistryProvider).libraries.first().organizationId, "hope");
  // The controller ignores ids without a record, unlike LibraryRegistryStore::setActive, which
  // stores whatever it is given.
  await(registry.activate("church.unknown"));
  EXPECT_EQ(c.read(libraryRegistryProvider).activeWorkspaceId, "church.grace");
}

TEST_F(SelectorTest, ContentProvidersFollowTheActiveWorkspace) {
  ProviderContainer noDatabase;
  try {
    noDatabase.read(sqlContentRepositoryProvider);
    ADD_FAILURE() << "no error";
  } catch (const UnimplementedError& e) {
    EXPECT_STREQ(e.what(), "appDatabaseProvider must be overridden before using content repositories.");
  }

  // Puts one playlist in each workspace, so the names alone tell which workspace the provider is
  // reading.
  await(repo("org.default").createPlaylist(QStringLiteral("Home")));
  await(repo("church.grace").createPlaylist(QStringLiteral("Church")));
  linkComputerTo("other");
  auto c = start();
  // A stream that is still loading gives an empty list, so the waits below simply go on until the
  // first rows arrive.
  auto names = [&] {
    QStringList out;
    for (const ContentPlaylist& p : c->read(playlistsStreamProvider).valueOr({})) out << p.name;
    return out;
  };
  // Held to the end of the test so that the stream keeps a listener while the workspace changes
  // under it.
  ProviderSubscription keep = c->listen(playlistsStreamProvider, [](const auto&) {});
  ASSERT_TRUE(waitUntil([&] { return names() == QStringList{"Home"}; }));
  // A direct request works without calling start() on the selector; the sign-in tests call it so
  // that account changes are followed.
  c->read(librarySelectorProvider)->requestChurchLibrary("grace", "Grace");
  ASSERT_TRUE(waitUntil([&] { return names() == QStringList{"Church"}; }));
  EXPECT_EQ(c->read(sqlContentRepositoryProvider)->workspaceId(), "church.grace");
}

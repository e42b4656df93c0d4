// The program started over a library file whose playlists, folders or stage layouts could not be
// read: the sidebar says so where the list would be (no count taken from the defaults), and its
// buttons that would add to that list are drawn disabled and do nothing when clicked; over a
// damaged file, or one whose folder can't be written to, so is every button that would add to the
// library, the reason is shown where the operator looks, and no row offers a change.
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>
#include <string_view>
#include <utility>

#include "features/library_sidebar/ui/library_sidebar.h"
#include "operator_road.h"
#include "shared/database/library_damage_state.h"
#include "shared/database/tivro_database.h"
#include "support/task_wait.h"
#include "support/test_support.h"
#include "support/virtual_x_server.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_error_line.h"
#include "ui/za4/za4_pressable.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_rows.h"
#include "ui/za4/za4_views.h"

namespace tivro::road {
namespace {

constexpr const char* kList = "TIVRO_DAMAGED_LIST";     // "playlists", "libraries" or "stage"
constexpr const char* kPage = "TIVRO_DAMAGED_PAGE";     // set when the damage is told on a card at start
const QString kStageRow = QStringLiteral("workspace.org.default.outputs.stage_display_settings");
const QString kOlderStageRow = QStringLiteral("outputs.stage_display_settings");  // as an older version kept them

bool shows(Program& p, const QString& text) {
  return p.find<Za4TextView>([&](Za4TextView* t) { return t->text() == text && t->isVisible(); }) != nullptr;
}

// Every control that would add to the library is drawn off and does nothing on a click.
void addingIsOff(Program& p, const QStringList& names, const std::function<void()>& stillSo) {
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    auto* button = p.find<Za4Pressable>([&](Za4Pressable* b) { return b->objectName() == name && b->isVisible(); });
    ASSERT_NE(button, nullptr);
    // Drawn as disabled, not only deaf to the pointer.
    EXPECT_FALSE(button->pressState().enabled);
    ASSERT_TRUE(p.click(button));
    test::drainEvents();
    EXPECT_TRUE(noOverlay(p)) << "a dialog opened";
    const QWidget* banner = p.named(QStringLiteral("za4-store-failure"));
    EXPECT_FALSE(banner && banner->isVisible()) << "a write was tried";
    stillSo();
  }
}

const QStringList kAddControls{QStringLiteral("za4-sidebar-new-playlist"), QStringLiteral("za4-sidebar-new-playlist-header"),
                               QStringLiteral("za4-sidebar-new-folder"),   QStringLiteral("za4-sidebar-add"),
                               QStringLiteral("za4-toolbar-new-presentation"), QStringLiteral("za4-media-bin-import"),
                               QStringLiteral("za4-media-bin-add")};

// Over a library that can't be changed: the reason reads in the sidebar and the media bin without
// hovering, and the playlist's row offers neither a menu nor a rename.
void offersNoChange(Program& p, const QString& reason, bool playlistShown) {
  for (const QString& name : {QStringLiteral("za4-sidebar-cannot-change"), QStringLiteral("za4-media-bin-cannot-change")}) {
    auto* line = qobject_cast<Za4ErrorLine*>(p.named(name));
    ASSERT_NE(line, nullptr) << name.toStdString() << " is not shown";
    EXPECT_EQ(line->message(), reason) << name.toStdString();
    EXPECT_GT(line->height(), 0);
  }
  if (playlistShown) {
    auto* row = p.find<Za4TreeRow>([](Za4TreeRow* r) { return r->label() == u"Playlist"; });
    ASSERT_NE(row, nullptr);
    p.input.rightClick(settledCentre(row));
    test::drainEvents();
    EXPECT_TRUE(noOverlay(p)) << "the playlist's menu opened";
    p.input.doubleClick(settledCentre(row));
    test::drainEvents();
    auto* sidebar = p.find<Za4LibrarySidebar>([](Za4LibrarySidebar*) { return true; });
    ASSERT_NE(sidebar, nullptr);
    EXPECT_EQ(sidebar->state().renamingKey, std::nullopt) << "a rename field opened";
  }
  // The Media and Audio pages say it under their titles, their add buttons off.
  struct Page {
    const char16_t* row;
    const char* line;
    const char* add;
  };
  for (const Page& page : {Page{u"Media", "za4-media-cannot-change", "za4-media-import"},
                           Page{u"Audio", "za4-audio-library-cannot-change", "za4-audio-library-add"}}) {
    SCOPED_TRACE(page.line);
    Za4TreeRow* row = nullptr;
    // From the Show page's sidebar, where the Go to rows are.
    ASSERT_TRUE(openTab(p, 12, [&] {
      return (row = p.find<Za4TreeRow>([&](Za4TreeRow* r) { return r->label() == QStringView(page.row); }));
    }));
    ASSERT_TRUE(tap(p, row, [&] { return p.named(QString::fromLatin1(page.line)) != nullptr; })) << "not told on the page";
    EXPECT_EQ(qobject_cast<Za4ErrorLine*>(p.named(QString::fromLatin1(page.line)))->message(), reason);
    auto* add = qobject_cast<Za4Pressable*>(p.named(QString::fromLatin1(page.add)));
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(add->pressState().enabled);
  }
}

TEST(OperatorRoad, MakeAPlaylist) {
  SKIP_OUTSIDE_SCREEN();
  ASSERT_TRUE(p.clickButton(QStringLiteral("New playlist")));
  ASSERT_TRUE(test::waitUntil([&] { return shows(p, QStringLiteral("Playlist")); }));
}

TEST(OperatorRoad, ADamagedListIsToldAndCannotBeAddedTo) {
  SKIP_OUTSIDE_SCREEN();
  const QString list = qEnvironmentVariable(kList);
  const bool playlists = list == u"playlists";
  const QString told = playlists          ? QStringLiteral("Couldn’t load playlists")
                       : list == u"stage" ? QStringLiteral("Couldn’t load stage layouts")
                                          : QStringLiteral("Couldn’t load folders");
  ASSERT_TRUE(test::waitUntil([&] { return shows(p, told); })) << told.toStdString();
  // A damaged page is found at the start too, and told on a card of its own first.
  if (qEnvironmentVariableIsSet(kPage)) {
    const auto cardClose = [&] {
      return p.find<Za4Button>([](Za4Button* b) { return b->label() == u"Close" && b->isVisible(); });
    };
    ASSERT_TRUE(test::waitUntil([&] { return cardClose() != nullptr; })) << "the damaged file was not told";
    ASSERT_TRUE(tap(p, cardClose(), [&] { return cardClose() == nullptr && noOverlay(p); }));
  }
  if (list == u"stage") {
    // The defaults' three layouts are not counted as the operator's; their page adds none.
    auto* row = p.find<Za4TreeRow>([](Za4TreeRow* r) { return r->label() == u"Stage layouts"; });
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->trailingText(), std::nullopt);
    ASSERT_TRUE(p.click(row));
    ASSERT_TRUE(test::waitUntil([&] {
      return p.find<QWidget>([](QWidget* w) { return w->objectName() == u"za4-stored-read-problem"; }) != nullptr;
    })) << "the layouts page did not say they couldn't be read";
    for (const char* name : {"za4-stage-layout-preset", "za4-stage-layout-reset"})
      EXPECT_EQ(p.find<QWidget>([&](QWidget* w) { return w->objectName() == QLatin1String(name); }), nullptr) << name;
    p.shot(QStringLiteral("damaged-stage"));
    return;
  }
  QStringList names = playlists ? QStringList{QStringLiteral("za4-sidebar-new-playlist"),
                                              QStringLiteral("za4-sidebar-new-playlist-header")}
                                : QStringList{QStringLiteral("za4-sidebar-new-folder")};
  // A damaged file takes no write at all: every control that would add to the library is off.
  if (qEnvironmentVariableIsSet(kPage)) {
    names << kAddControls;
    names.removeDuplicates();
  }
  addingIsOff(p, names, [&] { EXPECT_TRUE(shows(p, told)); });
  if (qEnvironmentVariableIsSet(kPage)) offersNoChange(p, libraryDamagedReason(), !playlists);
  p.shot(QStringLiteral("damaged-") + qEnvironmentVariable(kList));
}

TEST(OperatorRoad, ALibraryInAFolderThatCannotBeWrittenOffersNoChange) {
  SKIP_OUTSIDE_SCREEN();
  const auto card = [&] {
    return p.find<Za4AlertDialog>([](Za4AlertDialog* d) { return d->accessibleName() == u"Changes can’t be saved"; });
  };
  ASSERT_TRUE(test::waitUntil(card)) << "the start did not tell that nothing can be saved";
  const auto cardClose = [&] {
    return p.find<Za4Button>([](Za4Button* b) { return b->label() == u"Close" && b->isVisible(); });
  };
  ASSERT_TRUE(test::waitUntil([&] { return cardClose() != nullptr; }));
  // Once the card has come in: the whole window, the toolbar's caption buttons too, dimmed behind it.
  ASSERT_TRUE(test::waitUntil([&] {
    const QList<Za4Route*> routes = Za4Route::openRoutes(cardClose());
    return !routes.isEmpty() && routes.last()->progress() >= 1;
  }));
  p.shot(QStringLiteral("read-only-folder-told"));
  ASSERT_TRUE(tap(p, cardClose(), [&] { return cardClose() == nullptr && noOverlay(p); }));
  addingIsOff(p, kAddControls, [] {});
  offersNoChange(p, libraryNotWritableReason(qEnvironmentVariable(kDataDir) + QStringLiteral("/tivro.db")), true);
  p.shot(QStringLiteral("read-only-folder"));
}

// Damages the list in the library file the first road left: the table renamed away, its first
// page overwritten, or (for the stage layouts) their JSON cut short, "renamed" under their older name.
void damage(const QString& folder, const QString& table, bool renamed) {
  const QString path = folder + QStringLiteral("/tivro.db");
  std::shared_ptr<TivroDatabase> db = TivroDatabase::openAtPath(path, [] {});
  if (table == u"stage") {
    test::await(db->setRawAppSetting(renamed ? kOlderStageRow : kStageRow, QStringLiteral("{\"layouts\": [")));
    test::await(db->close());
    return;
  }
  if (renamed) {
    test::await(db->execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1_gone").arg(table)));
    test::await(db->close());
    return;
  }
  const qint64 root =
      test::await(db->select(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?1"), {table})).value(0, 0).integer();
  const qint64 pageSize = test::await(db->select(QStringLiteral("PRAGMA page_size"))).value(0, 0).integer();
  test::await(db->close());
  db.reset();
  ASSERT_GT(root, 1);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.seek((root - 1) * pageSize));
  ASSERT_EQ(file.write(QByteArray(pageSize, char(0xA5))), pageSize);
}

TEST(OperatorInput, DamagedListsInTheSidebar) {
  if (test::insideVirtualScreen()) GTEST_SKIP();
  struct Case {
    const char* table;
    bool renamed;
  };
  for (const Case& c : {Case{"playlists", true}, Case{"playlists", false}, Case{"libraries", false}, Case{"stage", false},
                        Case{"stage", true}}) {
    SCOPED_TRACE(std::string(c.table) + (c.renamed ? " renamed" : " damaged"));
    QTemporaryDir data;
    qputenv(kDataDir, data.path().toLocal8Bit());
    qputenv(kList, c.table);
    if (c.renamed && std::string_view(c.table) != "stage")
      qunsetenv(kPage);
    else
      qputenv(kPage, "1");
    test::runOnVirtualScreen({test::singleScreen(), {}, true}, QStringLiteral("OperatorRoad.MakeAPlaylist"),
                             QStringLiteral("operator_input"));
    damage(data.path(), QString::fromLatin1(c.table), c.renamed);
    const auto stored = [&] {
      std::shared_ptr<TivroDatabase> db = TivroDatabase::openAtPath(data.path() + QStringLiteral("/tivro.db"), [] {});
      const std::optional<QString> text = test::await(db->getRawAppSetting(kStageRow));
      const std::optional<QString> older = test::await(db->getRawAppSetting(kOlderStageRow));
      test::await(db->close());
      return std::pair(text, older);
    };
    const auto before = stored();
    test::runOnVirtualScreen({test::singleScreen(), {}, true},
                             QStringLiteral("OperatorRoad.ADamagedListIsToldAndCannotBeAddedTo"),
                             QStringLiteral("operator_input"));
    EXPECT_EQ(stored(), before) << "the stage layouts were written over";
  }
}

QByteArray sha256Of(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// The folder made so it can't be written to: by its mode, and for root (whom the mode doesn't stop)
// by the immutable flag as well. Undone when it goes.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const QString& path) : path_(QFile::encodeName(path)) {
    ::chmod(path_.constData(), 0555);
    if (::geteuid() == 0) flagged_ = run("chattr +i ");
  }
  ~ReadOnlyFolder() {
    if (flagged_) run("chattr -i ");
    ::chmod(path_.constData(), 0755);
  }
  bool cannotBeWritten() const { return ::access(path_.constData(), W_OK) != 0; }

 private:
  bool run(const char* command) const { return std::system((command + QByteArray("'") + path_ + "'").constData()) == 0; }
  QByteArray path_;
  bool flagged_ = false;
};

TEST(OperatorInput, ALibraryInAFolderThatCannotBeWritten) {
  if (test::insideVirtualScreen()) GTEST_SKIP();
  QTemporaryDir data;
  qputenv(kDataDir, data.path().toLocal8Bit());
  test::runOnVirtualScreen({test::singleScreen(), {}, true}, QStringLiteral("OperatorRoad.MakeAPlaylist"),
                           QStringLiteral("operator_input"));
  const QString file = data.path() + QStringLiteral("/tivro.db");
  const QByteArray before = sha256Of(file);
  ASSERT_FALSE(before.isEmpty());
  {
    const ReadOnlyFolder folder(data.path());
    if (!folder.cannotBeWritten()) GTEST_SKIP() << "this file system lets the folder be written to anyway";
    test::runOnVirtualScreen({test::singleScreen(), {}, true},
                             QStringLiteral("OperatorRoad.ALibraryInAFolderThatCannotBeWrittenOffersNoChange"),
                             QStringLiteral("operator_input"));
  }
  EXPECT_EQ(sha256Of(file), before) << "the library was written to";
}

}  // namespace
}  // namespace tivro::road

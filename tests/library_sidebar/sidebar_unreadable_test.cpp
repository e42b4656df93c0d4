// A sidebar over a library file whose folders or playlists table is damaged says so where the
// list would be, never "No playlists yet", and offers no control that would add to that list; a
// write it refused is told in full.
#include "features/library_sidebar/model/store_failures.h"
#include "features/library_sidebar/ui/library_sidebar.h"
#include "sidebar_fixture.h"
#include "ui/za4/za4_error_line.h"
#include "ui/za4/za4_pressable.h"
#include "ui/za4/za4_text_block.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"

#include <QFile>

using namespace tivro;
using namespace tivro::test;

namespace {

// One way of making a list unreadable, together with what the sidebar must and must not show for
// it.
struct DamagedList {
  const char* table;
  const char* told;         // the panel's title
  const char* emptyNote;    // what an empty list would say
  QStringList controls;     // the buttons that add to it
  bool renamed = false;     // the table renamed away (a read that fails) instead of a damaged page
};

class SidebarUnreadableTest : public SidebarDataTest {
 protected:
  // Overwrites the first page of `table` in the library file and opens it again.
  void damage(const char* table, bool renamed) {
    // Puts a playlist into the file first, so "No playlists yet" would be plainly false
    // afterwards.
    await(repo()->createPlaylist(QStringLiteral("Sunday")));
    // The connection stays open here, as the rename is an ordinary statement; only the container
    // is rebuilt, so that no list read earlier survives.
    if (renamed) {
      await(db_->execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1_gone").arg(QString::fromLatin1(table))));
      container_.reset();
      start(db_);
      return;
    }
    // SQLite records the number of the page where each table begins. It must be asked for while
    // the file can still be read.
    const qint64 root = await(db_->select(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?1"),
                                          {QString::fromLatin1(table)}))
                            .value(0, 0)
                            .integer();
    const qint64 pageSize = await(db_->select(QStringLiteral("PRAGMA page_size"))).value(0, 0).integer();
    // The container lets go of the database and the connection is closed before the bytes change,
    // so no open connection keeps an intact copy of the page or writes over the damage.
    container_.reset();
    await(db_->close());
    db_.reset();
    QFile file(dir_.filePath(QStringLiteral("tivro.db")));
    // Page 1 holds the file header and the schema. Overwriting it would make the whole file
    // unreadable instead of a single table.
    ASSERT_GT(root, 1);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Pages are numbered from 1: with root 5 and pages of 4096 bytes, the write begins at byte
    // 16384.
    ASSERT_TRUE(file.seek((root - 1) * pageSize));
    // The filled page no longer has a valid page header, so reading this table fails while tables
    // on other pages can still be read.
    ASSERT_EQ(file.write(QByteArray(pageSize, char(0xA5))), pageSize);
    file.close();
    db_ = TivroDatabase::openAtPath(dir_.filePath(QStringLiteral("tivro.db")), [] {});
    start(db_);
  }
  Za4LibrarySidebar* show(QWidget& window, int width) {
    window.resize(width, 900);
    za4ApplyTheme(&window, buildZa4ThemeData(Za4Appearance::light, false, 1.0));
    // The window is the parent and would delete the sidebar with itself. The sidebar works on the
    // container it is given, so it must be gone before that container is replaced.
    auto* sidebar = new Za4LibrarySidebar(*container_, {}, &window);
    sidebar->resize(width, 900);
    window.show();
    return sidebar;
  }
};

// Collects the texts of the text views below the widget, at any depth; it finds nothing for text
// drawn by other kinds of widget.
QStringList wordsIn(const QWidget* widget) {
  QStringList words;
  for (Za4TextView* text : widget->findChildren<Za4TextView*>()) words << text->text();
  return words;
}

}  // namespace

TEST_F(SidebarUnreadableTest, ADamagedListIsToldWhereItWouldBeAndCannotBeAddedTo) {
  const DamagedList lists[] = {
      {"playlists", "Couldn’t load playlists", "No playlists yet",
       {QStringLiteral("za4-sidebar-new-playlist"), QStringLiteral("za4-sidebar-new-playlist-header")}},
      {"libraries", "Couldn’t load folders", "No folders yet", {QStringLiteral("za4-sidebar-new-folder")}},
      {"playlists", "Couldn’t load playlists", "No playlists yet",
       {QStringLiteral("za4-sidebar-new-playlist"), QStringLiteral("za4-sidebar-new-playlist-header")}, true},
      {"libraries", "Couldn’t load folders", "No folders yet", {QStringLiteral("za4-sidebar-new-folder")}, true},
  };
  // Each table is tried with a damaged page and with a missing table, because the two reads fail
  // in different ways but must be told alike.
  for (const DamagedList& list : lists) {
    SCOPED_TRACE(std::string(list.table) + (list.renamed ? " renamed" : " damaged"));
    damage(list.table, list.renamed);
    QWidget window;
    Za4LibrarySidebar* sidebar = show(window, 320);
    // Rebuilds the sidebar at once instead of waiting for its own update. Panels of different
    // lists share one object name, so all of them are searched for the expected title.
    const auto told = [&] {
      drainEvents();
      sidebar->rebuildNow();
      for (QWidget* panel : sidebar->findChildren<QWidget*>(QStringLiteral("za4-sidebar-unreadable")))
        if (wordsIn(panel).contains(QString::fromUtf8(list.told))) return true;
      return false;
    };
    ASSERT_TRUE(waitUntil(told)) << wordsIn(sidebar).join(u'|').toStdString();
    EXPECT_FALSE(wordsIn(sidebar).contains(QString::fromLatin1(list.emptyNote)));
    // The buttons must still exist but be switched off, both for input and in the state they are
    // drawn from; a button that merely ignored clicks would still look available.
    for (const QString& name : list.controls) {
      const auto* control = sidebar->findChild<Za4Pressable*>(name);
      ASSERT_NE(control, nullptr) << name.toStdString();
      EXPECT_FALSE(control->isEnabled()) << name.toStdString();
      EXPECT_FALSE(control->pressState().enabled) << name.toStdString() << " drawn as offered";
    }
    // Clears up in order of use: the sidebar, its pending events, the container, and then the
    // connection. Only then is the damaged file removed, so the next round starts with a new
    // database.
    delete sidebar;
    drainEvents();
    container_.reset();
    await(db_->close());
    db_.reset();
    QFile::remove(dir_.filePath(QStringLiteral("tivro.db")));
    db_ = TivroDatabase::openAtPath(dir_.filePath(QStringLiteral("tivro.db")), [] {});
    start(db_);
  }
}

// The note of a refused write in the sidebar shows its whole text, however many lines the
// sidebar's width wraps it to.
TEST_F(SidebarUnreadableTest, ARefusedWriteIsToldInFull) {
  QWidget window;
  Za4LibrarySidebar* sidebar = show(window, 260);
  const QString cause = QStringLiteral("The folder /home/operator/.local/share/Tivro/Tivro or the library file in it "
                                       "can’t be written to, so nothing was saved (attempt to write a readonly "
                                       "database). Check the folder’s permissions and try again.");
  // The co_return makes this lambda a coroutine although it is never reached. The exception is
  // therefore kept in the returned task, where runStoreWrite meets it as a failed write, instead
  // of leaving the call itself.
  const auto refused = [cause]() -> QCoro::Task<> {
    throw std::runtime_error(cause.toStdString());
    co_return;
  };
  runStoreWrite(*container_, StoreFailureSource::library, refused(), QStringLiteral("create the playlist"));
  Za4ErrorLine* line = nullptr;
  // The failure is reported asynchronously, and the banner may exist while hidden, so the wait is
  // for a visible one that contains an error line.
  ASSERT_TRUE(waitUntil([&] {
    drainEvents();
    const QWidget* banner = sidebar->findChild<QWidget*>(QStringLiteral("za4-store-failure"));
    line = banner && banner->isVisible() ? banner->findChild<Za4ErrorLine*>() : nullptr;
    return line != nullptr;
  }));
  // Lets the layout settle, so the height measured below is the final one.
  drainEvents();
  // Only the end is compared, since the message may begin with words about the attempted action.
  EXPECT_TRUE(line->message().endsWith(cause)) << line->message().toStdString();
  const Za4Theme theme = Za4Theme::of(line);
  // Measures the wrapped text at the width left inside the line after 20 scaled pixels are taken
  // off. The line must be at least that high, with one pixel allowed for rounding.
  const double whole = Za4TextBlock(line->message(), Za4Type::callout).heightFor(theme, line->width() - theme.px(20));
  EXPECT_GE(line->height() + 1, whole) << "cut at " << line->height() << " of " << whole;
  const double oneLine = Za4TextBlock(QStringLiteral("x"), Za4Type::callout).heightFor(theme, 200);
  // Makes sure the text really wraps to more than three lines at this width; a short note would
  // fit even where long ones are cut.
  EXPECT_GT(whole, 3 * oneLine) << "not a long note";
}

// The program started over a library file one of whose stores could not be read (a settings row
// holding broken JSON, a table renamed away): the control over that store is drawn off, does
// nothing on a click and says why where the operator looks, and the store is left as found.
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <string_view>

#include "features/service_transport/state/live_on_select_controller.h"
#include "operator_road.h"
#include "shared/database/tivro_database.h"
#include "support/task_wait.h"
#include "support/test_support.h"
#include "support/virtual_x_server.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_pressable.h"
#include "ui/za4/za4_segmented.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_views.h"

namespace tivro::road {
namespace {

constexpr const char* kStore = "TIVRO_UNREADABLE_STORE";  // "general", "live" or "media"
const QString kBroken = QStringLiteral("{\"broken");

// The start's notices, when there are any, closed one by one.
void closeStartNotices(Program& p) {
  const auto close = [&] { return p.find<Za4Button>([](Za4Button* b) { return b->label() == u"Close"; }); };
  for (int n = 0; n < 4 && test::waitUntil([&] { return close() != nullptr; }, 5s); ++n) {
    QPointer<Za4Button> shown = close();
    ASSERT_TRUE(tap(p, shown, [&] { return !shown || !shown->isVisible(); }));
  }
  ASSERT_TRUE(test::waitUntil([&] { return noOverlay(p); }));
}

// Drawn off, and a click on it changes nothing the operator sees.
void heldOff(Program& p, Za4Pressable* control, const std::function<bool()>& unchanged) {
  ASSERT_NE(control, nullptr);
  EXPECT_FALSE(control->pressState().enabled) << control->objectName().toStdString();
  ASSERT_TRUE(p.click(control));
  test::drainEvents();
  EXPECT_TRUE(unchanged()) << control->objectName().toStdString();
  EXPECT_TRUE(noOverlay(p)) << "a dialog opened";
}

TEST(OperatorRoad, AnUnreadableStoreHoldsItsControls) {
  SKIP_OUTSIDE_SCREEN();
  const QString store = qEnvironmentVariable(kStore);
  closeStartNotices(p);
  if (store == u"general") {
    ASSERT_TRUE(openSetupPage(p, QStringLiteral("General"), [&] {
      return p.find<QWidget>([](QWidget* w) { return w->objectName() == u"za4-stored-read-problem"; }) != nullptr;
    })) << "the page did not say the settings couldn't be read";
    auto* usage = p.find<Za4FormToggle>([](Za4FormToggle* t) { return t->accessibleName() == u"Send anonymous usage check-in"; });
    ASSERT_NE(usage, nullptr);
    const bool was = usage->value();
    heldOff(p, usage, [&] { return usage->value() == was; });
  } else if (store == u"live") {
    auto* clickDoes = p.find<Za4SegmentedControl>([](Za4SegmentedControl* s) { return s->objectName() == u"za4-show-click-does"; });
    ASSERT_NE(clickDoes, nullptr);
    EXPECT_NE(p.find<QLabel>([](QLabel* l) { return l->text() == kClickDoesUnreadable; }), nullptr) << "the reason is not shown";
    const std::optional<int> was = clickDoes->selectedIndex();
    for (Za4Pressable* segment : clickDoes->segments())
      heldOff(p, segment, [&] { return clickDoes->selectedIndex() == was && !p.container().read(liveOnSelectProvider); });
  } else if (store == u"media") {
    ASSERT_TRUE(test::waitUntil([&] {
      return p.find<Za4TextView>([](Za4TextView* t) { return t->objectName() == u"za4-media-bin-unreadable"; }) != nullptr;
    })) << "the media bin did not say the media couldn't be read";
    const auto* told = p.find<Za4TextView>([](Za4TextView* t) { return t->objectName() == u"za4-media-bin-unreadable"; });
    EXPECT_TRUE(told->text().startsWith(u"The media list in the library file couldn’t be read")) << told->text().toStdString();
    EXPECT_TRUE(told->text().endsWith(u"media_items)")) << "the detail is not last: " << told->text().toStdString();
    for (const char* name : {"za4-media-bin-import", "za4-media-bin-add"})
      heldOff(p, p.find<Za4Pressable>([&](Za4Pressable* b) { return b->objectName() == QLatin1String(name); }), [] {
        return !fileDialogShown();
      });
  }
  p.shot(QStringLiteral("unreadable-") + store);
}

// Damages one store in the library file the first road left, as a person would with sqlite3.
void damageStore(const QString& folder, std::string_view store) {
  std::shared_ptr<TivroDatabase> db = TivroDatabase::openAtPath(folder + QStringLiteral("/tivro.db"), [] {});
  if (store == "general") test::await(db->setRawAppSetting(QStringLiteral("general.settings"), kBroken));
  if (store == "live") test::await(db->setRawAppSetting(QString::fromLatin1(kLiveOnSelectKey), kBroken));
  if (store == "media") test::await(db->execute(QStringLiteral("ALTER TABLE media_items RENAME TO media_items_gone")));
  test::await(db->close());
}

// What the store holds, read with the program's own layer after the road.
QString storeAsFound(const QString& folder, std::string_view store) {
  std::shared_ptr<TivroDatabase> db = TivroDatabase::openAtPath(folder + QStringLiteral("/tivro.db"), [] {});
  QString found;
  if (store == "general") found = test::await(db->getRawAppSetting(QStringLiteral("general.settings"))).value_or(QString());
  if (store == "live") found = test::await(db->getRawAppSetting(QString::fromLatin1(kLiveOnSelectKey))).value_or(QString());
  if (store == "media")
    found = QString::number(test::await(db->select(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'media_items'")))
                                .value(0, 0)
                                .integer());
  test::await(db->close());
  return found;
}

TEST(OperatorInput, UnreadableStoresHoldTheirControls) {
  if (test::insideVirtualScreen()) GTEST_SKIP();
  struct Case {
    const char* store;
    const char* asFound;  // what the store holds after the road, as the damage left it
  };
  for (const Case& c : {Case{"general", "{\"broken"}, Case{"live", "{\"broken"}, Case{"media", "0"}}) {
    SCOPED_TRACE(c.store);
    QTemporaryDir data;
    qputenv(kDataDir, data.path().toLocal8Bit());
    qputenv(kStore, c.store);
    test::runOnVirtualScreen({test::singleScreen(), {}, true}, QStringLiteral("OperatorRoad.MakeAPlaylist"),
                             QStringLiteral("operator_input"));
    damageStore(data.path(), c.store);
    test::runOnVirtualScreen({test::singleScreen(), {}, true}, QStringLiteral("OperatorRoad.AnUnreadableStoreHoldsItsControls"),
                             QStringLiteral("operator_input"));
    EXPECT_EQ(storeAsFound(data.path(), c.store), QString::fromUtf8(c.asFound)) << "the store was written over";
  }
}

}  // namespace
}  // namespace tivro::road

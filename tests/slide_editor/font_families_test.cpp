// Font families: names from font files, the merge, discovery over folders the test makes, and
// the picker's search.
#include "features/slides/text/slide_font_families.h"
#include "features/slides/ui/editor/za4_font_picker.h"
#include "ui/za4/za4_pressable.h"
#include "ui/za4/za4_theme.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tivro;

namespace {

// The bytes written are no font, so whatever these tests find in such a file has to come from its
// name. A failed ASSERT returns from this helper alone; the calling test goes on without the file.
void touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not really a font");
}

// Resets discovery from a destructor so that a test left early by an ASSERT still does not pass
// its folders on to later tests. Declare it before the QTemporaryDir, and the reset runs after the
// folders are gone.
struct ResetDiscovery {
  ~ResetDiscovery() { resetSystemFontFamiliesForTesting(); }
};

}  // namespace

TEST(SlideFontFamilies, FamilyFromFileName) {
  // Each path pairs with the family expected. "my_font__extra-bold.otf" loses its folder and
  // extension, splits at underscores and the hyphen, drops "extra" and "bold" as style words, and
  // leaves "My Font". nullopt stands for no family: a .fon file, a name without letters, or an
  // empty path.
  const std::vector<std::pair<QString, std::optional<QString>>> cases = {
      {"C:\\Windows\\Fonts\\OpenSans-Bold.ttf", "Open Sans"},
      {"/usr/share/fonts/seguisbi.ttf", "Segoe UI Semibold"},  // from the table
      {"SegoeUI-Semibold-Italic.otf", "Segoe UI Semibold"},     // keeps its last word
      {"NotoSansJP-Regular.otf", "Noto Sans JP"},
      {"ARIALN.TTF", "Arialn"},
      {"times.ttf", "Times New Roman"},
      {"TimesNewRoman-Bold.ttf", "Times New Roman"},
      {"Lato-Bold.ttf", "Lato"},
      {"Lato-Italic.TTC", "Lato"},
      {"dir/my_font__extra-bold.otf", "My Font"},
      {"Bold.ttf", "Bold"},  // the last word is never stripped when it is the only one
      {"serif.fon", std::nullopt},
      {"---.ttf", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [path, family] : cases) EXPECT_EQ(slideFontFamilyFromPath(path), family) << path.toStdString();
}

TEST(SlideFontFamilies, MergeKeepsFirstSpellingAndOrder) {
  // " Arial " is trimmed, "arial" is dropped as the same name in another case, the empty name is
  // skipped, and the selected "lato" is already there as "Lato": three names remain.
  EXPECT_EQ(mergeSlideTextFontFamilies({"VUV Ozor", " Arial "}, {"arial", "Lato", ""}, "lato"),
            (QStringList{"VUV Ozor", "Arial", "Lato"}));
  // A selected family found in neither list is still offered, trimmed and last.
  EXPECT_EQ(mergeSlideTextFontFamilies({"VUV Ozor"}, {}, "  Missing Face "), (QStringList{"VUV Ozor", "Missing Face"}));

  // "arial" is in the common list with the setting on; offered last, as written, with it off.
  ResetDiscovery reset;
  // Discovery is pointed at an empty folder, so the fonts of the machine cannot alter the lists
  // compared below.
  const QTemporaryDir empty;
  resetSystemFontFamiliesForTesting(QList<SlideFontDirectory>{{empty.path(), true}});
  const QStringList on = buildSlideTextFontFamilies(true, "arial");
  // Exactly one entry matches in any case, and it is not the lowercase one: the list's spelling
  // wins over the selected one.
  EXPECT_EQ(on.filter(QRegularExpression("^arial$", QRegularExpression::CaseInsensitiveOption)).size(), 1);
  EXPECT_FALSE(on.contains("arial"));
  const QStringList off = buildSlideTextFontFamilies(false, "arial");
  // Eleven built-in families plus the selected one.
  EXPECT_EQ(off.size(), 12);
  EXPECT_EQ(off.last(), "arial");
  EXPECT_EQ(off.mid(0, 11), builtInSlideFontFamilies());
}

TEST(SlideFontFamilies, DiscoveryReadsSubfoldersSkipsWhatItCannotRead) {
  ResetDiscovery reset;
  QTemporaryDir root;
  // Lato appears at two depths, and Times New Roman under two file names in two folders, yet each
  // is expected once. The .txt and .fon files add nothing.
  touch(root.filePath("system/Lato-Bold.ttf"));
  touch(root.filePath("system/truetype/lato/Lato-Italic.ttf"));
  touch(root.filePath("system/truetype/TimesNewRoman-Bold.ttf"));
  touch(root.filePath("system/readme.txt"));
  touch(root.filePath("system/old.fon"));
  touch(root.filePath("locked/Hidden-Regular.otf"));
  // Permissions are removed only after the file is inside, since touch could not create it
  // afterwards.
  QFile::setPermissions(root.filePath("locked"), QFileDevice::Permissions());
  const bool lockedIsReadable = QFileInfo(root.filePath("locked")).isReadable();  // as root it is
  touch(root.filePath("user/times.ttf"));
  touch(root.filePath("plain-file"));

  // The missing folder, the plain file and the locked folder come first, so discovery must carry
  // on past them to reach the fonts.
  const QList<SlideFontDirectory> dirs = {{root.filePath("missing"), true},
                                          {root.filePath("plain-file"), true},
                                          {root.filePath("locked"), true},
                                          {root.filePath("system"), true},
                                          {root.filePath("user"), false}};
  resetSystemFontFamiliesForTesting(dirs);
  // The count is compared with its value here, so reads made by earlier tests do not matter.
  const int before = systemFontDiscoveryCount();
  const QStringList expected =
      lockedIsReadable ? QStringList{"Hidden", "Lato", "Times New Roman"} : QStringList{"Lato", "Times New Roman"};
  EXPECT_EQ(discoverSystemFontFamilies(), expected);
  EXPECT_EQ(discoverSystemFontFamilies(), expected);  // kept, not read again
  EXPECT_EQ(systemFontDiscoveryCount(), before + 1);
  // Access is given back so that QTemporaryDir can delete the tree.
  QFile::setPermissions(root.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  // A flat folder does not look into its subfolders.
  EXPECT_EQ(slideFontFamiliesIn({{root.filePath("system"), false}}), QStringList{"Lato"});

  // With the setting off nothing is read.
  resetSystemFontFamiliesForTesting(dirs);
  // The reset just above matters: with a kept list, the count would stay the same even if
  // discovery were asked.
  const int reads = systemFontDiscoveryCount();
  buildSlideTextFontFamilies(false, "Lato");
  EXPECT_EQ(systemFontDiscoveryCount(), reads);
}

TEST(SlideFontFamilies, WindowsFoldersWhenItsVariablesAreSet) {
  // Either variable alone selects the Windows folders. These settings hold for the whole process,
  // so both are unset again before the last part.
  qputenv("WINDIR", "D:\\Win");
  qunsetenv("LOCALAPPDATA");
  EXPECT_EQ(slideFontDirectories(), (QList<SlideFontDirectory>{{"D:\\Win\\Fonts", false}}));
  qunsetenv("WINDIR");
  // Without WINDIR the system folder falls back to C:\Windows, and the per-user folder follows it.
  qputenv("LOCALAPPDATA", "/tmp/la");
  EXPECT_EQ(slideFontDirectories(), (QList<SlideFontDirectory>{{"C:\\Windows\\Fonts", false},
                                                               {"/tmp/la\\Microsoft\\Windows\\Fonts", false}}));
  qunsetenv("LOCALAPPDATA");
  // Elsewhere the font folders fontconfig is configured with (Debian's names /usr/share/fonts),
  // never the folders its configuration files live in.
  const QList<SlideFontDirectory> dirs = slideFontDirectories();
  EXPECT_TRUE(dirs.contains(SlideFontDirectory{"/usr/share/fonts", true}));
  for (const SlideFontDirectory& d : dirs) {
    EXPECT_TRUE(d.recursive) << d.path.toStdString();
    EXPECT_FALSE(d.path.startsWith("/etc/fonts")) << d.path.toStdString();
  }
}

TEST(FontPicker, SearchFiltersAndSaysWhenNothingMatches) {
  QWidget window;
  za4ApplyTheme(&window, Za4Theme::forAppearance(Za4Appearance::light));
  auto* list = new Za4FontList(buildSlideTextFontFamilies(false, "Open Sans"), "VUV Ozor Slab", &window);
  EXPECT_EQ(list->shown().size(), 12);
  // The search ignores case and outer spaces.
  list->setSearch("  WIDE ");
  EXPECT_EQ(list->shown(), (QStringList{"VUV Ozor Wide", "VUV Ozor Wide Outline"}));
  list->setSearch("sans");
  EXPECT_EQ(list->shown(), QStringList{"Open Sans"});
  // findChild also finds hidden widgets, so the notice must not exist at all while something
  // matches.
  EXPECT_EQ(list->findChild<QWidget*>("za4-font-none"), nullptr);
  list->setSearch("zzz");
  EXPECT_TRUE(list->shown().isEmpty());
  EXPECT_NE(list->findChild<QWidget*>("za4-font-none"), nullptr);
  // The search is cleared first because "zzz" left no family to click.
  list->setSearch("");
  auto* row = list->findChild<Za4Pressable*>("za4-font-VUV Ozor Rounded");
  ASSERT_NE(row, nullptr);
  // Nothing here lays out the window, so the list is sized by hand and shown before the click,
  // which lands at the row's centre.
  window.resize(300, 500);
  list->resize(300, 500);
  window.show();
  QTest::mouseClick(row, Qt::LeftButton);
  EXPECT_EQ(list->chosen(), QString("VUV Ozor Rounded"));
}

// Names made from file names take the spelling the font system knows, so the face renders.
TEST(SlideFontFamilies, FileNamesTakeTheInstalledSpelling) {
  const QStringList installed = {"DejaVu Sans", "DejaVu Math TeX Gyre", "Noto Sans CJK JP"};
  const struct {
    const char* derived;
    const char* named;
  } cases[] = {{"Deja Vu Sans", "DejaVu Sans"},
               {"Deja Vu Math Te Xgyre", "DejaVu Math TeX Gyre"},
               {"noto sans cjk jp", "Noto Sans CJK JP"},
               {"Deja Vu Serif", "Deja Vu Serif"},  // not installed: kept as it came
               {"Lato", "Lato"}};
  // Spaces and case do not count in the match: "Deja Vu Math Te Xgyre" and "DejaVu Math TeX Gyre"
  // both come down to "dejavumathtexgyre".
  for (const auto& c : cases) EXPECT_EQ(slideFontFamilyAsInstalled(c.derived, installed), QString(c.named)) << c.derived;

  // Discovery in the running application applies it (Debian's test machines carry DejaVu).
  if (!QFontDatabase::families().contains("DejaVu Sans")) GTEST_SKIP() << "DejaVu Sans is not installed";
  ResetDiscovery reset;
  QTemporaryDir root;
  // Both file names give "Deja Vu Sans", which becomes the installed "DejaVu Sans" and is listed
  // once.
  touch(root.filePath("DejaVuSans-Bold.ttf"));
  touch(root.filePath("DejaVuSans.ttf"));
  resetSystemFontFamiliesForTesting(QList<SlideFontDirectory>{{root.path(), false}});
  EXPECT_EQ(discoverSystemFontFamilies(), QStringList{"DejaVu Sans"});
}

// Very long text pasted into a text box on the slide: the window keeps answering and the text box
// keeps every character.
#include "operator_road.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>

#include "features/slides/ui/editor/slide_editor_window_screen.h"
#include "features/slides/ui/editor/za4_slide_ribbon.h"
#include "ui/za4/za4_segmented.h"

namespace tivro::road {
namespace {

QWidget* inlineField() {
  QWidget* focus = QApplication::focusWidget();
  return focus && focus->inherits("tivro::SlideInlineTextField") ? focus : nullptr;
}

bool holdsText(SlideEditorWindowScreen* editor, const QString& text) {
  if (!editor || !editor->state().slide) return false;
  for (const SlideElement& element : editor->state().slide->elements) {
    if (const auto* box = element.as<TextSlideElement>(); box && box->text == text) return true;
  }
  return false;
}

// One line of 256 KiB without a space, then 64 KiB of words.
TEST(OperatorRoad, TextPastedByTheHundredKilobytesLeavesTheEditorAnsweringAndIsKeptWhole) {
  SKIP_OUTSIDE_SCREEN();
  ASSERT_TRUE(openSongInTheSlideEditor(p));
  SlideEditorWindowScreen* editor = slideEditor(p);
  Za4SegmentedControl* words = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return !editor->state().isLoading && (words = wordsSwitch(p)) != nullptr; }));
  ASSERT_TRUE(tap(p, words->segments().value(0), [&] { return !inWordsMode(p); }));
  auto* ribbon = p.find<Za4SlideRibbon>([](auto*) { return true; });
  ASSERT_TRUE(ribbon);
  QWidget* stage = p.find<QWidget>([](QWidget* w) { return w->inherits("tivro::SlideEditorStage"); });

  QString line;
  for (int i = 0; line.size() < 256 * 1024; ++i) line += QChar(u'a' + i % 26);
  QString prose;
  while (prose.size() < 64 * 1024) prose += QStringLiteral("Amazing grace how sweet the sound that saved a wretch like me ");
  const struct {
    const char* name;
    QString text;
    Za4RibbonTab tab;
  } pastes[] = {{"a 256 KiB line", line, Za4RibbonTab::insert}, {"64 KiB of words", prose, Za4RibbonTab::design}};
  for (const auto& paste : pastes) {
    SCOPED_TRACE(paste.name);
    const auto elements = [&] { return editor->state().slide ? editor->state().slide->elements.size() : -1; };
    const qsizetype start = elements();
    ASSERT_TRUE(tap(p, stage, [] { return !takesTyping(QApplication::focusWidget()); }));
    p.input.key(QStringLiteral("t"));
    ASSERT_TRUE(test::waitUntil([&] { return elements() == start + 1 && !editor->state().selectedIds.isEmpty(); }))
        << "T added no text box";
    // On a loaded machine the two clicks can reach the program too far apart to be one double
    // click: a person would double-click again.
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
      p.input.doubleClick(settledCentre(stage));
      opened = test::waitUntil([] { return inlineField() != nullptr; });
    }
    ASSERT_TRUE(opened) << "a double click opened no text on the slide";
    QGuiApplication::clipboard()->setText(paste.text);
    p.input.key(QStringLiteral("ctrl+a"));
    p.input.key(QStringLiteral("ctrl+v"));
    // The click reaches the ribbon while the pasted text is being shown: the tab changes.
    const QString tabName = QStringLiteral("za4-ribbon-tab-") + za4RibbonTabLabel(paste.tab);
    QWidget* tab = p.find<QWidget>([&](QWidget* w) { return w->objectName() == tabName; });
    ASSERT_TRUE(tab);
    p.input.click(settledCentre(tab));
    EXPECT_TRUE(test::waitUntil([&] { return ribbon->shownTab() == paste.tab; })) << "the tab did not answer the click";
    EXPECT_TRUE(test::waitUntil([&] { return holdsText(editor, paste.text); }, 30s)) << "the text box lost some of the text";
    p.shot(QStringLiteral("pasted-") + QString::fromUtf8(paste.name).replace(u' ', u'-'));
  }
}

}  // namespace
}  // namespace tivro::road

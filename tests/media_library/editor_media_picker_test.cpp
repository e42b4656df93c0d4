// The slide editor's library pick as the program wires it: the media library's own picker over
// the items stored a moment ago, and file picks handed to the file dialog.
#include <QTest>

#include "features/shell/slide_editor_library_pickers.h"
#include "features/slides/ui/editor/slide_editor_pickers.h"
#include "media_fixture.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_tiles.h"

using namespace tivro;
using namespace tivro::test;

namespace {

class FileDialogStandIn final : public SlideEditorPickers {
 public:
  int calls = 0;
  QCoro::Task<SlideEditorFileChoice> pickFile(SlideEditorFileKind) override {
    ++calls;
    co_return SlideEditorFileChoice{.outcome = SlideEditorFileChoice::Outcome::chosen, .path = QStringLiteral("/x.png")};
  }
  QCoro::Task<std::optional<Za4MediaPick>> pickLibraryMedia(QWidget*, ProviderContainer&, MediaItemType) override {
    co_return std::nullopt;
  }
};

using EditorMediaPickerTest = MediaWindowFixture;

TEST_F(EditorMediaPickerTest, LibraryPickOffersTheStoredItemsAndFilePicksGoToTheDialog) {
  const MediaItemRecord still = await(service().importFile(picture("still.png")));
  auto files = std::make_shared<FileDialogStandIn>();
  const std::shared_ptr<SlideEditorPickers> pickers = makeSlideEditorLibraryPickers(files);

  // The outer optional tells that the pick has ended, the inner one whether it gave a choice.
  std::optional<std::optional<Za4MediaPick>> result;
  // Everything comes in as parameters, which the coroutine copies into its frame. The lambda
  // itself is gone at the end of this statement, while the pick is still waiting for the click, so
  // captures would dangle.
  [](SlideEditorPickers* p, QWidget* over, ProviderContainer* c,
     std::optional<std::optional<Za4MediaPick>>* into) -> QCoro::Task<> {
    QCoro::Task<std::optional<Za4MediaPick>> picking = p->pickLibraryMedia(over, *c, MediaItemType::image);
    *into = co_await std::move(picking);
  }(pickers.get(), &window_, container_.get(), &result);
  QWidget* dialog = topRoute();
  ASSERT_NE(dialog, nullptr);
  auto* tile = dialog->findChild<Za4MediaTile*>("za4-media-pick-" + still.mediaKey);
  ASSERT_NE(tile, nullptr);
  QTest::mouseClick(tile, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
  ASSERT_TRUE(result->has_value());
  ASSERT_TRUE((*result)->item.has_value());
  EXPECT_EQ((*result)->item->mediaKey, still.mediaKey);
  EXPECT_EQ((*result)->item->filePath, still.filePath);

  const SlideEditorFileChoice choice = await(pickers->pickFile(SlideEditorFileKind::images));
  // One call in all, so the library pick before it opened no file dialog.
  EXPECT_EQ(files->calls, 1);
  EXPECT_EQ(choice.path, "/x.png");
}

}  // namespace

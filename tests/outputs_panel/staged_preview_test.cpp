// An edit of the staged slide reaches the preview and the next Take; the live slide keeps what
// it showed until then. On a real database, through the transport and the outputs panel.
#include "../shell_actions/shell_actions_fixture.h"
#include "features/output_management/live/output_scene_providers.h"
#include "features/outputs_panel/ui/output_panel_monitors.h"
#include "features/outputs_panel/ui/output_panel_view.h"
#include "features/output_management/widgets/managed_output_scene_canvas_widget.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/service_transport/state/service_transport_controller.h"
#include "ui/za4/za4_theme.h"

namespace tivro {
namespace {

using test::await;
using test::drainEvents;
using test::waitUntil;

Slide withText(Slide slide, const QString& text) {
  TextSlideElement element;
  element.id = slide.id + QStringLiteral("-text");
  element.text = text;
  slide.elements = {element};
  return slide;
}

class StagedPreview : public test::ShellActionsFixture {
 protected:
  StagedPreview() {
    za4ApplyTheme(&host_, Za4Theme::forAppearance(Za4Appearance::dark));
    host_.resize(360, 1200);
    panel_ = new Za4OutputInspector(container_, [](const QString&) {}, &host_);
    panel_->setGeometry(host_.rect());
    host_.show();
  }

  ServiceTransportController& transport() { return *container_.read(serviceTransportControllerProvider); }
  PresentationRuntimeState runtime() { return container_.read(presentationRuntimeProvider); }
  QString audienceBody() {
    const std::optional<ManagedOutputScene> scene = container_.read(audienceOutputSceneProvider);
    return scene ? scene->body : QString();
  }
  QString previewMonitorBody() {
    const auto& scene = panel_->previewPicture()->canvas()->inputs().scene;
    return panel_->previewPicture()->showsScene() && scene ? scene->body : QString();
  }
  void edit(const SlideDeck& deck, const Slide& slide, const QString& text) {
    await(container_.read(slidesRepositoryProvider)->updateSlide(deck.id, withText(slide, text)));
  }

  QWidget host_;
  Za4OutputInspector* panel_;
};

TEST_F(StagedPreview, AnEditOfTheStagedSlideReachesThePreviewAndTheNextTake) {
  SlideDeck deck = openDeck(3);
  for (Slide& slide : deck.slides) slide = withText(slide, slide.id == u"s3" ? "Old words" : "Other");
  await(container_.read(slidesRepositoryProvider)->upsertDeck(deck));

  // Slide 3 goes live, then stays staged.
  await(transport().selectAndPreviewSlide(deck.slides[2], true));
  ASSERT_EQ(runtime().liveSlideId, "s3");
  ASSERT_EQ(audienceBody(), "Old words");

  edit(deck, deck.slides[2], QStringLiteral("New words"));
  // The preview, in the runtime and on the panel's monitor, is built again from what is stored.
  ASSERT_TRUE(waitUntil([&] { return runtime().previewContent && runtime().previewContent->body == u"New words"; }));
  EXPECT_TRUE(waitUntil([&] { return previewMonitorBody() == u"New words"; }));
  EXPECT_EQ(runtime().previewSlideId, "s3");
  // What is live is not touched by the edit.
  EXPECT_EQ(runtime().liveContent->body, "Old words");
  EXPECT_EQ(audienceBody(), "Old words");
  const QString token = runtime().liveContent->activationToken;

  await(transport().goLive());
  EXPECT_EQ(audienceBody(), "New words");
  EXPECT_EQ(runtime().liveContent->body, "New words");
  EXPECT_NE(runtime().liveContent->activationToken, token);
}

TEST_F(StagedPreview, ATakeRightAfterAnEditSendsTheStoredText) {
  SlideDeck deck = openDeck(3);
  await(transport().selectAndPreviewSlide(deck.slides[2], false));
  ASSERT_EQ(runtime().previewSlideId, "s3");

  // Taken before the deck's watch has delivered the edit: the Take reads the stored slide.
  edit(deck, deck.slides[2], QStringLiteral("Corrected"));
  await(transport().goLive());
  EXPECT_EQ(runtime().liveContent->body, "Corrected");
  EXPECT_EQ(audienceBody(), "Corrected");

  // Another slide's edit leaves the staged preview as it is.
  const PresentationFrame staged = *runtime().previewContent;
  edit(deck, deck.slides[0], QStringLiteral("Elsewhere"));
  drainEvents();
  EXPECT_EQ(*runtime().previewContent, staged);
}

}  // namespace
}  // namespace tivro

#include "features/shell_state/sidebar/sidebar_collection_data.h"
#include "features/shell_state/top_bar/top_bar_context.h"
#include "features/shell_state/workspace/workspace_view_data.h"
#include "shell_fixture.h"

#include <gtest/gtest.h>

namespace tivro {
namespace {

// What the views read of the shell's derived holders at one moment.
struct ViewDataSnapshot {
  TivroWorkspaceViewData workspace;
  TivroTopBarContextData topBar;
  TivroSidebarPrimaryDestination destination;
  bool canCreate;
  bool operator==(const ViewDataSnapshot&) const = default;
};

class ShellViewData : public test::ShellFixture {
 protected:
  ViewDataSnapshot snapshot() {
    return {read(tivroWorkspaceDataProvider), read(tivroTopBarContextProvider),
            read(tivroSidebarPrimaryDestinationProvider), read(tivroCanCreateItemProvider)};
  }
};

}  // namespace

// Every value is computed from the state it watches: changing that state and putting it back
// gives the first values again, and reading them writes nothing.
TEST_F(ShellViewData, EveryValueIsDerivedFromWhatItWatches) {
  start({activeSlideDeckProvider.overrideWith([](Ref& ref, StreamSink<std::optional<SlideDeck>> sink) {
    if (ref.watch(serviceWorkflowProvider).activePresentation.deckId != "deck") return sink.add(std::nullopt);
    SlideDeck deck;
    deck.id = "deck";
    deck.slides = {Slide{.id = "a", .order = 0, .name = "One"}};
    sink.add(deck);
  })});
  const ViewDataSnapshot first = snapshot();
  const int writes = store_->writes();  // the library registry's own first entry comes before

  auto& workflow = container_->read(serviceWorkflowProvider.controller());
  auto& runtime = container_->read(presentationRuntimeProvider.controller());
  workflow.openPresentation(std::nullopt, std::nullopt,
                            {.id = "p", .deckId = "deck", .title = "Welcome", .kind = PresentationKind::presentation});
  PresentationFrame frame;
  frame.slideId = QStringLiteral("a");
  runtime.stagePreview(frame, frame.slideId);
  const ViewDataSnapshot open = snapshot();
  EXPECT_NE(open, first);
  EXPECT_TRUE(open.workspace.hasPresentation);
  EXPECT_TRUE(open.workspace.hasPrimaryContent());
  EXPECT_TRUE(open.topBar.canGoLive);

  runtime.clearPreview();
  workflow.closePresentation();
  EXPECT_EQ(snapshot(), first);
  EXPECT_EQ(store_->writes(), writes);
}

}  // namespace tivro

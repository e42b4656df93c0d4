/*
 * Drives a held stream provider by hand through loading, data, failure and reload, checking that
 * the last value stays readable beside the newer status.
 */
#include "features/shell_state/view_data/held_async.h"

#include <gtest/gtest.h>

namespace tivro {
namespace {

TEST(HeldAsync, KeepsTheLastDataThroughReloadsAndFailures) {
  auto sink = std::make_shared<std::optional<StreamSink<int>>>();
  // Each start of the source overwrites the shared sink, so the value added after the invalidation
  // goes to the newest stream.
  const auto source = StreamProvider<int>([sink](Ref&, StreamSink<int> s) { *sink = s; });
  const auto held = heldAsyncProvider(source, "held");
  ProviderContainer container;

  EXPECT_TRUE(container.read(held).isLoading());
  EXPECT_EQ(container.read(held).data(), nullptr);
  (*sink)->add(3);
  EXPECT_EQ(*container.read(held).data(), 3);

  (*sink)->addError(std::make_exception_ptr(std::runtime_error("gone")));
  const HeldAsync<int> failed = container.read(held);
  ASSERT_NE(failed.error(), nullptr);
  EXPECT_EQ(*failed.data(), 3);

  container.invalidate(source);
  EXPECT_TRUE(container.read(held).isLoading());
  EXPECT_EQ(*container.read(held).data(), 3);
  (*sink)->add(4);
  EXPECT_EQ(*container.read(held).data(), 4);
}

}  // namespace
}  // namespace tivro

// The GPU choice: the one-word file the runner reads at start, what the runner reports, and the
// footer the page shows.
#include "features/settings/state/gpu_preference_controller.h"
#include "features/settings/ui/za4_performance_page.h"
#include "support/task_wait.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tivro;
using namespace tivro::test;

namespace {

// Hands out the path as it is and neither creates nor checks the folder, so a test decides whether
// the folder exists, is missing or is blocked by a file.
class FolderDataDir final : public AppDataDir {
 public:
  explicit FolderDataDir(QString path) : path_(std::move(path)) {}
  QCoro::Task<QString> supportDirectoryPath() const override { co_return path_; }

 private:
  QString path_;
};

// The runner's end of "tivro/gpu", answering `describe` with the given map (or an error).
class FakeRunner {
 public:
  FakeRunner() {
    // The two ends are joined: the handler listens on the platform end, and clients send from the
    // app end.
    std::tie(app, platform) = BinaryMessenger::createPair();
    handler = std::make_unique<MethodChannel>(*platform, QString::fromLatin1(kGpuPreferenceChannel));
    // Captures this, so `answer` and `fail` are read at each call and a test can change them
    // between calls. The object must therefore stay at its address once built.
    handler->setMethodCallHandler([this](const MethodCall& call, const MethodReply& reply) {
      if (call.method != QLatin1String("describe")) return reply.notImplemented();
      if (fail) return reply.error(QStringLiteral("broken"));
      reply.success(answer);
    });
  }
  // Uses the same channel name as the handler, without which the call would not reach it.
  std::shared_ptr<MethodChannel> client() {
    return std::make_shared<MethodChannel>(*app, QString::fromLatin1(kGpuPreferenceChannel));
  }

  // Declared before the handler, which is built over the platform end and so has to be destroyed
  // first.
  std::unique_ptr<BinaryMessenger> app, platform;
  std::unique_ptr<MethodChannel> handler;
  // Null until a test sets it, and a null answer reads as no information about adapters.
  EncodableValue answer;
  bool fail = false;
};

EncodableValue describeAnswer(const char* applied, const char* power, const char* high) {
  return EncodableMap{{EncodableValue("applied"), EncodableValue(QString::fromLatin1(applied))},
                      {EncodableValue("powerSaving"), EncodableValue(QString::fromLatin1(power))},
                      {EncodableValue("highPerformance"), EncodableValue(QString::fromLatin1(high))}};
}

class GpuPreferenceTest : public ::testing::Test {
 protected:
  // The "data" folder does not exist at first, so the first save also shows that the service
  // creates it.
  QString file() const { return QDir(dir.path()).filePath(QStringLiteral("data/gpu_preference")); }
  // A new service at each call over the same folder and runner, so nothing an earlier one held in
  // memory can affect a later read.
  std::shared_ptr<GpuPreferenceService> service() {
    return std::make_shared<GpuPreferenceService>(runner.client(),
                                                  std::make_shared<FolderDataDir>(dir.filePath(QStringLiteral("data"))));
  }
  // Returns void because ASSERT_TRUE can only be used in such a function. Opening with WriteOnly
  // empties the file, so no earlier content is left behind.
  void writeFile(const QByteArray& content) {
    QDir().mkpath(QFileInfo(file()).absolutePath());
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  // A missing file gives nullopt, which stays distinct from a file that is there but empty.
  std::optional<QByteArray> content() const {
    QFile f(file());
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
  }

  QTemporaryDir dir;
  FakeRunner runner;
};

}  // namespace

TEST_F(GpuPreferenceTest, TheFileHoldsOneWordOnlyForAChoiceThatIsNotAutomatic) {
  auto controller = std::make_shared<GpuPreferenceController>(service());
  // The saved choice is loaded first, so the checks below do not see the state from before
  // loading.
  await(controller->ready());
  EXPECT_EQ(controller->state().choice, GpuChoice::automatic);
  EXPECT_FALSE(controller->state().loading);

  await(controller->select(GpuChoice::powerSaving));
  EXPECT_EQ(content(), QByteArray("powerSaving"));
  EXPECT_EQ(controller->state().choice, GpuChoice::powerSaving);
  await(controller->select(GpuChoice::automatic));
  // Going back to automatic removes the file instead of writing the word.
  EXPECT_FALSE(content().has_value());

  // The choice already made writes nothing.
  await(controller->select(GpuChoice::highPerformance));
  // The file is removed behind the controller's back, so a second write of the same choice would
  // show up as a new file.
  QFile::remove(file());
  await(controller->select(GpuChoice::highPerformance));
  EXPECT_FALSE(content().has_value());
}

// Outer whitespace is dropped and the rest must match in exact case: " highPerformance\n" is read,
// "HighPerformance" is not. Whatever is not one of the two words gives automatic, and so does a
// missing file.
TEST_F(GpuPreferenceTest, SavedWordsReadByExactName) {
  struct Case {
    QByteArray content;
    GpuChoice read;
  };
  const Case cases[] = {{" highPerformance\n", GpuChoice::highPerformance},
                        {"powerSaving", GpuChoice::powerSaving},
                        {"HighPerformance", GpuChoice::automatic},
                        {"automatic", GpuChoice::automatic},
                        {"", GpuChoice::automatic}};
  for (const Case& c : cases) {
    writeFile(c.content);
    EXPECT_EQ(await(service()->readSaved()), c.read) << c.content.toStdString();
  }
  QFile::remove(file());
  EXPECT_EQ(await(service()->readSaved()), GpuChoice::automatic);
}

TEST_F(GpuPreferenceTest, AFailedSaveLeavesTheChoiceAsItWas) {
  // A file where the data folder should be: the folder cannot be made.
  QFile blocker(dir.filePath(QStringLiteral("data")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  auto controller = std::make_shared<GpuPreferenceController>(service());
  await(controller->ready());
  // The folder error reaches the caller through the await, and the state must still agree with
  // what is stored, which is nothing.
  EXPECT_THROW(await(controller->select(GpuChoice::powerSaving)), std::runtime_error);
  EXPECT_EQ(controller->state().choice, GpuChoice::automatic);
}

TEST_F(GpuPreferenceTest, TheRunnerSaysWhichAdaptersThereAre) {
  // The adapter names are trimmed, so " Intel UHD " is compared below without its spaces.
  runner.answer = describeAnswer("highPerformance", " Intel UHD ", "NVIDIA RTX");
  const std::optional<GpuInfo> info = await(service()->describe());
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(*info, (GpuInfo{GpuChoice::highPerformance, QStringLiteral("Intel UHD"), QStringLiteral("NVIDIA RTX")}));
  EXPECT_TRUE(info->hasChoice());

  // One name for both, or an empty one, is no choice.
  runner.answer = describeAnswer("automatic", "llvmpipe", "llvmpipe");
  // A choice needs two different names that are both filled in; the applied value plays no part in
  // these cases.
  EXPECT_FALSE(await(service()->describe())->hasChoice());
  runner.answer = describeAnswer("automatic", "Intel", "");
  EXPECT_FALSE(await(service()->describe())->hasChoice());
  runner.answer = EncodableValue();
  // A null answer, an error from the runner and a missing channel all end as nullopt, never as an
  // exception.
  EXPECT_FALSE(await(service()->describe()).has_value());
  runner.fail = true;
  EXPECT_FALSE(await(service()->describe()).has_value());
  const GpuPreferenceService noRunner(nullptr, std::make_shared<FolderDataDir>(dir.path()));
  EXPECT_FALSE(await(noRunner.describe()).has_value());
}

// The footer depends on whether the choice differs from what was applied at start, and it names
// the adapter behind the applied value, not the one chosen.
TEST(GpuFooter, NamesWhatTheRunningProgramKeepsUsing) {
  GpuPreferenceState state{.choice = GpuChoice::automatic,
                           .info = GpuInfo{GpuChoice::highPerformance, QStringLiteral("Intel"), QStringLiteral("RTX")},
                           .loading = false};
  EXPECT_EQ(gpuSectionFooter(state), QStringLiteral("Restart Tivro to switch. Until then it keeps using RTX."));
  // Choice and applied value now agree, so there is no other adapter to name.
  state.choice = GpuChoice::highPerformance;
  EXPECT_EQ(gpuSectionFooter(state), QStringLiteral("Takes effect the next time Tivro starts."));
  // With automatic applied no single adapter is in use, so the footer describes the rule in place
  // of a name.
  state.info->applied = GpuChoice::automatic;
  EXPECT_EQ(gpuSectionFooter(state),
            QStringLiteral("Restart Tivro to switch. Until then it keeps using the GPU each screen is plugged into."));
  state.info->applied = GpuChoice::powerSaving;
  EXPECT_EQ(gpuSectionFooter(state), QStringLiteral("Restart Tivro to switch. Until then it keeps using Intel."));
}

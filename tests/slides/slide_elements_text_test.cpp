/*
 * Checks two ways of turning stored slide text into elements against each other.
 * readPlainTextBoxes reads plain text boxes straight from the text and gives no value for input it
 * does not take, while parseSlideElementsText is the full reader that sets the expected result.
 * readSlideElementsText must match the full reader on both kinds of input. Results are compared as
 * dumped JSON, so a difference in key order or number form fails as well as a wrong value.
 */
#include "features/slides/models/slide_elements_text.h"

#include <gtest/gtest.h>

namespace tivro {
namespace {

// The replace handler writes a substitute character for invalid UTF-8 where the default handler
// would throw, so a bad string shows up as a mismatch and not as an exception. The ordered type
// keeps keys in the order toJson adds them.
std::string dumped(const QList<SlideElement>& elements) {
  nlohmann::ordered_json json = nlohmann::ordered_json::array();
  for (const SlideElement& e : elements) json.push_back(e.toJson());
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Text boxes as the program stores them are read straight from the text, and give what the
// JSON reader gives, key for key.
TEST(SlideElementsText, StoredTextBoxesReadStraightAsTheJsonReaderReadsThem) {
  // The newline, quotes, backslash and tab are dumped as short escapes, so the straight reader has
  // to undo those itself.
  TextSlideElement plain;
  plain.id = QStringLiteral("text_1");
  plain.text = QStringLiteral("Amazing grace\nhow \"sweet\" the \\ sound\tnow");
  TextSlideElement styled;
  styled.id = QStringLiteral("text_2");
  styled.text = QString::fromUtf8("Grüße \xF0\x9F\x8E\xB5 / ende");
  styled.rect = {-0.25, 1.5, 0.0005, 1};
  styled.rotation = -0.5;
  styled.fontFamily = QString();
  styled.fontSize = 104;
  styled.fontWeightValue = 900;
  styled.colorValue = 0x80FF0000;
  styled.textAlign = SlideTextAlign::justify;
  // This is the next double above 1, so it comes back equal only if all its digits are written and
  // read.
  styled.lineHeight = 1.0000000000000002;
  styled.letterSpacing = -3.25e-7;
  styled.backgroundMediaPath = QStringLiteral("/media/a b.png");
  styled.visible = false;
  styled.locked = styled.lockRatio = styled.italic = styled.underline = true;
  styled.autoFit = false;
  styled.templateBoxId = QStringLiteral("box_1");
  const QList<SlideElement> elements{plain, styled};
  const QString text = QString::fromStdString(dumped(elements));

  const std::optional<QList<SlideElement>> read = readPlainTextBoxes(text);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, elements);
  EXPECT_EQ(dumped(*read), dumped(parseSlideElementsText(text)));
}

TEST(SlideElementsText, EveryOtherFormGivesWhatTheJsonReaderGives) {
  struct Case {
    const char* text;
    bool readStraight;
  };
  const Case cases[] = {
      {R"([])", true},
      {" [ { \"id\" : \"a\" , \"text\" : \"x\" } ] \n", true},
      {R"([{"text":"x","id":"a","type":"Banner"}])", true},
      {R"([{"id":"a","type":null,"rect":null,"rotation":null,"visible":null,"italic":null,"fontFamily":null}])", true},
      {R"([{"id":"a","rect":{"w":3},"fontSize":-0,"fontWeight":650.9,"color":-1e300,"opacity":2E-3}])", true},
      {R"([{"id":"a","align":"right","visible":false,"autoFit":false},{"id":"b","align":"LEFT"}])", true},
      {R"([{"id":"a","fontSize":123456789012345678}])", true},
      // Left to the JSON reader.
      {R"([{"id":"a","type":" Image "}])", false},
      {R"([{"id":"a"},{"id":"b","type":"shape"}])", false},
      {R"([{"id":"a","text":"caf\u00e9"}])", false},
      {R"([{"id":"a","extra":1}])", false},
      {R"([{"id":"a","text":"one","text":"two"}])", false},
      {R"([{"id":"a","rect":{"x":0.5,"x":0.25}}])", false},
      {R"([{"id":"a","fontSize":1e400}])", false},
      {R"([{"id":"a","color":12345678901234567890}])", false},
      {R"([{"id":"a","visible":0}])", false},
      {R"([{"id":"a"},7])", false},
      // Not elements at all: nothing either way.
      {R"([{"id":"a","fontSize":"big"}])", false},
      {R"([{"id":7}])", false},
      {R"([{"id":"a","rect":[1]}])", false},
      {R"([{"id":"a"}] x)", false},
      {R"([{"id":"a","fontSize":01}])", false},
      {R"([{"id":"a","fontSize":1.}])", false},
      {R"([{"id":"a",}])", false},
      {R"({"id":"a"})", false},
      {"[{\"id\":\"a\",\"text\":\"tab\there\"}]", false},
      {"", false},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    const QList<SlideElement> full = parseSlideElementsText(text);
    const std::optional<QList<SlideElement>> read = readPlainTextBoxes(text);
    EXPECT_EQ(read.has_value(), c.readStraight) << c.text;
    if (read) {
      EXPECT_EQ(dumped(*read), dumped(full)) << c.text;
    }
    // Runs for refused texts too, where the combined reader has to reach the same list as the full
    // one, including the list it gives for malformed text.
    EXPECT_EQ(dumped(readSlideElementsText(text)), dumped(full)) << c.text;
  }
}

// A missing or null id cannot be read from the text, so the straight reader refuses and a new id
// is made. Only the prefix is checked, as the rest of the id is generated.
TEST(SlideElementsText, ElementsWithoutIdGetFreshOnes) {
  for (const char* text : {R"([{"text":"x"}])", R"([{"id":null}])", R"([{}])"}) {
    EXPECT_FALSE(readPlainTextBoxes(QString::fromUtf8(text)).has_value()) << text;
    const QList<SlideElement> read = readSlideElementsText(QString::fromUtf8(text));
    ASSERT_EQ(read.size(), 1) << text;
    EXPECT_TRUE(read.front().id().startsWith(u"text_")) << text;
  }
}

}  // namespace
}  // namespace tivro

#include "tivro_pptx/src/geometry/drawingml_geometry.h"
#include "tivro_pptx/src/package/pptx_xml.h"

#include <numbers>

namespace tivro {

namespace {

// Angles are counted in 60000ths of a degree, so 5,400,000 units are 90 degrees.
constexpr double radiansPerAngleUnit = std::numbers::pi / 180.0 / 60000.0;

// The pieces are views into the caller's text and must not outlive it. Empty or blank text gives
// an empty list.
std::vector<std::string_view> splitBlanks(std::string_view text) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    // With trailing blanks the last round stops at the end of the text with i equal to start, and
    // this test keeps an empty piece out.
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

QString quoted(std::string_view text) { return u'"' + pptx_xml::text(text) + u'"'; }

}  // namespace

Guides::Guides(double w, double h) {
  const double ss = std::min(w, h);
  const double ls = std::max(w, h);
  const std::pair<const char*, double> builtIns[] = {
      {"w", w}, {"h", h}, {"l", 0}, {"t", 0}, {"r", w}, {"b", h}, {"hc", w / 2}, {"vc", h / 2}, {"ss", ss}, {"ls", ls},
      {"cd2", 10'800'000}, {"cd4", 5'400'000}, {"cd8", 2'700'000},
      {"3cd4", 16'200'000}, {"3cd8", 8'100'000}, {"5cd8", 13'500'000}, {"7cd8", 18'900'000},
  };
  for (const auto& [name, value] : builtIns) set(name, value);
  for (const int d : {2, 3, 4, 5, 6, 8, 10, 12, 32}) set("wd" + std::to_string(d), w / d);
  for (const int d : {2, 3, 4, 5, 6, 8, 10}) set("hd" + std::to_string(d), h / d);
  for (const int d : {2, 4, 6, 8, 16, 32}) set("ssd" + std::to_string(d), ss / d);
}

// An existing name is overwritten, and that includes the built-in ones.
void Guides::set(const std::string& name, double value) { values_[name] = finite(value); }

std::optional<double> Guides::get(const std::string& name) const {
  const auto it = values_.find(name);
  return it == values_.end() ? std::nullopt : std::optional<double>(it->second);
}

// Names are tried before numbers, so a token that starts with a digit, such as 3cd4, still finds
// its guide.
double Guides::resolve(const std::string& token) const {
  if (const auto value = get(token)) return *value;
  if (const auto number = pptx_xml::parseNumber(token)) return finite(*number);
  throw GeometryException(QStringLiteral("Unknown guide ") + quoted(token));
}

double Guides::evaluate(std::string_view formula) const {
  const std::vector<std::string_view> tokens = splitBlanks(formula);
  // The formula as written, trimmed, for messages.
  const std::string_view trimmed =
      tokens.empty() ? std::string_view() : std::string_view(tokens.front().data(), tokens.back().data() + tokens.back().size() - tokens.front().data());
  const std::string_view op = tokens.empty() ? std::string_view() : tokens.front();
  // Operand i sits at token i + 1 because token 0 is the operator. Tokens beyond those an operator
  // asks for are ignored.
  auto arg = [&](size_t i) {
    if (i + 1 >= tokens.size()) throw GeometryException(quoted(trimmed) + QStringLiteral(" is missing an argument"));
    return resolve(std::string(tokens[i + 1]));
  };
  double result;
  if (op == "*/") {
    const double x = arg(0), y = arg(1), z = arg(2);
    result = x * y / z;
  } else if (op == "+-") {
    const double x = arg(0), y = arg(1), z = arg(2);
    result = x + y - z;
  } else if (op == "+/") {
    const double x = arg(0), y = arg(1), z = arg(2);
    result = (x + y) / z;
  } else if (op == "?:") {
    const double x = arg(0), y = arg(1), z = arg(2);
    // Zero counts as not positive and picks z. Both y and z are resolved beforehand, so an unknown
    // name in the branch not taken still throws.
    result = x > 0 ? y : z;
  } else if (op == "abs") {
    result = std::fabs(arg(0));
  } else if (op == "at2") {
    const double x = arg(0), y = arg(1);
    // The operands come as x, then y, the reverse of atan2, and the result is in angle units: "at2
    // 1 1" gives 45 degrees, or 2,700,000.
    result = std::atan2(y, x) / radiansPerAngleUnit;
  } else if (op == "cat2") {
    const double x = arg(0), y = arg(1), z = arg(2);
    // Scales x by the cosine of the angle of the vector (y, z): "cat2 10 3 4" gives 10 * 3/5 = 6,
    // and sat2 with the same operands gives 8.
    result = x * std::cos(std::atan2(z, y));
  } else if (op == "sat2") {
    const double x = arg(0), y = arg(1), z = arg(2);
    result = x * std::sin(std::atan2(z, y));
  } else if (op == "cos") {
    const double x = arg(0), y = arg(1);
    result = x * std::cos(y * radiansPerAngleUnit);
  } else if (op == "sin") {
    const double x = arg(0), y = arg(1);
    result = x * std::sin(y * radiansPerAngleUnit);
  } else if (op == "tan") {
    const double x = arg(0), y = arg(1);
    result = x * std::tan(y * radiansPerAngleUnit);
  } else if (op == "max") {
    const double x = arg(0), y = arg(1);
    result = std::max(x, y);
  } else if (op == "min") {
    const double x = arg(0), y = arg(1);
    result = std::min(x, y);
  } else if (op == "mod") {
    const double x = arg(0), y = arg(1), z = arg(2);
    result = std::sqrt(x * x + y * y + z * z);
  } else if (op == "pin") {
    const double x = arg(0), y = arg(1), z = arg(2);
    // Clamps y to the range x to z: "pin 0 70 50" gives 50. The lower bound is tested first, so it
    // wins where both tests would hold.
    result = y < x ? x : (y > z ? z : y);
  } else if (op == "sqrt") {
    result = std::sqrt(arg(0));
  } else if (op == "val") {
    result = arg(0);
  } else {
    throw GeometryException(QStringLiteral("Unknown operator in ") + quoted(trimmed));
  }
  return finite(result);
}

}  // namespace tivro

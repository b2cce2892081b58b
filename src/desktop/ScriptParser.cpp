#include "desktop/ScriptParser.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// The words of a line, split at white space (a stream per line would cost more than the parse).
std::vector<std::string> words(const std::string& text)
{
    const char* space = " \t\n\v\f\r";
    std::vector<std::string> out;
    for (size_t b = text.find_first_not_of(space); b != std::string::npos;
         b = text.find_first_not_of(space, b)) {
        size_t e = text.find_first_of(space, b);
        out.push_back(text.substr(b, e == std::string::npos ? std::string::npos : e - b));
        // When the last word runs to the end, b becomes npos, the next search finds nothing and
        // the loop ends.
        b = e;
    }
    return out;
}

std::string trim(const std::string& s)
{
    const char* space = " \t\r\v\f";
    size_t b = s.find_first_not_of(space);
    // A blank string has no first character to keep, and npos must not reach substr.
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(space);
    return s.substr(b, e - b + 1);
}

// Decimal only, as the format says: an optional sign, digits with an optional point, an
// optional exponent. strtod alone would also take "0x10", "inf" and "nan".
bool isDecimal(const std::string& w)
{
    size_t i = 0, n = w.size();
    // Steps i over a run of digits and returns how many there were, so the callers can tell an
    // empty run.
    auto digits = [&] {
        size_t start = i;
        while (i < n && w[i] >= '0' && w[i] <= '9')
            ++i;
        return i - start;
    };
    if (i < n && (w[i] == '+' || w[i] == '-')) ++i;
    size_t whole = digits(), fraction = 0;
    if (i < n && w[i] == '.') {
        ++i;
        fraction = digits();
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and "+" do not.
    if (whole + fraction == 0) return false;
    if (i < n && (w[i] == 'e' || w[i] == 'E')) {
        ++i;
        if (i < n && (w[i] == '+' || w[i] == '-')) ++i;
        // An exponent mark needs digits after it, so "1e" and "1e+" are refused.
        if (digits() == 0) return false;
    }
    return i == n;
}

// No window is that large and no wait that long; keeps float maths sane.
constexpr double kLargestNumber = 1e9;
// A longer wait is a mistake: headless, a day is already five million frames.
constexpr float kLongestDuration = 86400;

enum class Number { Ok, NotANumber, OutOfRange };

Number toNumber(const std::string& word, float& out)
{
    if (!isDecimal(word)) return Number::NotANumber;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(word.c_str(), &end);
    if (end != word.c_str() + word.size()) return Number::NotANumber;
    // A decimal too large or too small for a double (1e999, 1e-999) is still a number.
    if (errno == ERANGE || !std::isfinite(v) || std::fabs(v) > kLargestNumber) return Number::OutOfRange;
    out = static_cast<float>(v);
    return Number::Ok;
}

// One row of the command table. Apart from the lone "f", `args` has one letter per word after the
// command, so its length is also the expected argument count.
struct Shape {
    const char* name;
    ScriptOp op;
    // What follows the command word: 'n' a number, 's' seconds (a number >= 0), 'p' a node path,
    // 'f' a file name (the rest of the line, so names may hold spaces), 'r' a count of rows (a whole
    // number from 1 to 1000).
    const char* args;
    const char* usage;
};

constexpr Shape kShapes[] = {
    {"wait", ScriptOp::Wait, "s", "wait S"},
    {"down", ScriptOp::Down, "nn", "down X Y"},
    {"move", ScriptOp::Move, "nn", "move X Y"},
    {"up", ScriptOp::Up, "nn", "up X Y"},
    {"tap", ScriptOp::Tap, "nn", "tap X Y"},
    {"drag", ScriptOp::Drag, "nnnns", "drag X1 Y1 X2 Y2 S"},
    {"tapnode", ScriptOp::TapNode, "p", "tapnode PATH"},
    {"dragnode", ScriptOp::DragNode, "pps", "dragnode PATH1 PATH2 S"},
    {"back", ScriptOp::Back, "", "back"},
    {"screenshot", ScriptOp::Screenshot, "f", "screenshot FILE"},
    {"dump", ScriptOp::Dump, "f", "dump FILE"},
    {"quit", ScriptOp::Quit, "", "quit"},
    // A raster in one drag, for tools that must pass over a whole area.
    {"sweep", ScriptOp::Sweep, "nnnnnnrs", "sweep X0 Y0 X1 Y1 X2 Y2 ROWS S"},
    {"sweepnode", ScriptOp::SweepNode, "pnnnnrs", "sweepnode PATH X1 Y1 X2 Y2 ROWS S"},
};

// Names match exactly, including case.
const Shape* shapeOf(const std::string& word)
{
    for (const Shape& s : kShapes)
        if (word == s.name) return &s;
    return nullptr;
}

} // namespace

std::optional<ScriptCommand> ScriptParser::parseLine(const std::string& raw, int number, std::string& error)
{
    error.clear();
    std::string line = raw.substr(0, raw.find('#'));
    std::vector<std::string> w = words(line);
    if (w.empty()) return std::nullopt;

    const Shape* shape = shapeOf(w[0]);
    if (!shape) {
        error = "unknown command \"" + ScriptParser::shown(w[0]) + "\"";
        return std::nullopt;
    }
    ScriptCommand cmd;
    cmd.op = shape->op;
    cmd.line = number;

    std::string args = shape->args;
    if (args == "f") {
        // The file is everything after the command word.
        std::string rest = trim(trim(line).substr(w[0].size()));
        if (rest.empty()) {
            error = std::string("missing file name; expected \"") + shape->usage + "\"";
            return std::nullopt;
        }
        cmd.file = rest;
        return cmd;
    }
    if (w.size() - 1 != args.size()) {
        error = std::string("wrong number of arguments; expected \"") + shape->usage + "\"";
        return std::nullopt;
    }
    std::vector<float> numbers;
    std::vector<std::string> paths;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = w[i + 1];
        if (args[i] == 'p') {
            paths.push_back(word);
            continue;
        }
        float v = 0;
        Number number = toNumber(word, v);
        if (number == Number::NotANumber) {
            error = "\"" + ScriptParser::shown(word) + "\" is not a number";
            return std::nullopt;
        }
        if (number == Number::OutOfRange) {
            error = "\"" + ScriptParser::shown(word) + "\" is out of range (numbers go up to 1e9)";
            return std::nullopt;
        }
        if (args[i] == 'r' && (v < 1 || v > 1000 || v != std::floor(v))) {
            error = "rows must be a whole number from 1 to 1000 (\"" + word + "\")";
            return std::nullopt;
        }
        if (args[i] == 's' && v < 0) {
            error = "a duration cannot be negative (\"" + ScriptParser::shown(word) + "\")";
            return std::nullopt;
        }
        if (args[i] == 's' && v > kLongestDuration) {
            error = "a duration cannot be longer than a day, 86400 seconds (\"" + ScriptParser::shown(word) +
                    "\")";
            return std::nullopt;
        }
        numbers.push_back(v);
    }

    switch (cmd.op) {
    case ScriptOp::Wait:
        cmd.seconds = numbers[0];
        break;
    case ScriptOp::Down:
    case ScriptOp::Move:
    case ScriptOp::Up:
    case ScriptOp::Tap:
        cmd.from = {numbers[0], numbers[1]};
        break;
    case ScriptOp::Drag:
        cmd.from = {numbers[0], numbers[1]};
        cmd.to = {numbers[2], numbers[3]};
        cmd.seconds = numbers[4];
        break;
    case ScriptOp::TapNode:
        cmd.path = paths[0];
        break;
    case ScriptOp::DragNode:
        cmd.path = paths[0];
        cmd.path2 = paths[1];
        cmd.seconds = numbers[0];
        break;
    case ScriptOp::Sweep:
        cmd.start = {numbers[0], numbers[1]};
        numbers.erase(numbers.begin(), numbers.begin() + 2);
        [[fallthrough]];
    case ScriptOp::SweepNode:
        if (!paths.empty()) cmd.path = paths[0];
        cmd.from = {numbers[0], numbers[1]};
        cmd.to = {numbers[2], numbers[3]};
        cmd.rows = static_cast<int>(numbers[4]);
        cmd.seconds = numbers[5];
        break;
    default:
        break;
    }
    return cmd;
}

std::string ScriptParser::shown(const std::string& text)
{
    static const char* kHex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    // The bytes are taken as unsigned so that those from 0x80 up, as in UTF-8 text, count as large
    // values and pass unchanged; as negative chars they would look like control bytes. A tab comes
    // out as \x09.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

ParsedScript ScriptParser::parse(const std::string& text)
{
    ParsedScript out;
    // Left in place, the mark would stick to the first word and make it an unknown command.
    bool bom = text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    std::istringstream in(bom ? text.substr(3) : text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::string error;
        // A '\r' left by Windows line ends does no harm, as it counts as white space in both
        // words() and trim().
        std::optional<ScriptCommand> cmd = parseLine(line, number, error);
        // Tested before cmd, because an empty cmd alone could be a blank line. Earlier good
        // commands are dropped, so a faulty script does not run in part.
        if (!error.empty()) {
            out.commands.clear();
            out.error = ScriptError{number, error};
            return out;
        }
        if (cmd) out.commands.push_back(*cmd);
    }
    return out;
}

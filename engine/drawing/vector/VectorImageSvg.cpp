// The SVG subset reader of VectorImage: path, polygon and ellipse elements with their fill and
// stroke colours, and the viewBox. Everything else in the text is passed over.

#include "engine/drawing/vector/DaText.h"
#include "engine/drawing/vector/VectorArtLog.h"
#include "engine/drawing/vector/VectorImage.h"
#include "engine/drawing/vector/VectorParseError.h"

#include <cctype>
#include <cstring>

namespace qz {

namespace {

// Log lines name this file and the functions below as their source, whichever helper noticed the
// error.
constexpr const char *kSourceFile = "VectorImageSvg.cpp";
constexpr const char *kParseFunction = "-[VectorImage Parse:cachePath:]";
constexpr const char *kColorFunction = "-[VectorImage ParseColor:]";
constexpr const char *kFloatFunction = "-[VectorImage ParseFloat:]";

constexpr qsizetype kElementCapacity = 65536;  // element texts keep 65,535 characters
constexpr qsizetype kAttributeCapacity = 256;  // attribute values keep 255
constexpr qsizetype kNumberCapacity = 256;     // number texts convert 255
constexpr qsizetype kLoggedTextLength = 200;   // offending text quoted in a log line

// The character tests cast to unsigned char because the C functions are undefined for negative
// values, which UTF-8 bytes above 0x7F become where char is signed.
bool isDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool isSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Stops at the terminating zero, which is not a space, so it cannot run past the text.
const char *skipSpaces(const char *p)
{
    while (isSpace(*p))
        ++p;
    return p;
}

QByteArray quoted(const char *text)
{
    return QByteArray(text ? text : "").left(kLoggedTextLength);
}

// Logs the message (its %s placeholders filled with the picture's name and the offending text)
// and raises "Parse" with the reason.
[[noreturn]] void parseError(const char *function, const char *format, const QString &fileName,
                             const QByteArray &offending, const char *reason)
{
    // The formats are literals from the callers. One with a single %s uses just the name; printf
    // ignores the surplus argument.
    const QByteArray name = fileName.toUtf8();
    DaLog('E', kSourceFile, function, QString::asprintf(format, name.constData(), offending.constData()));
    throw VectorParseError(QString::fromUtf8(reason));
}

// The value of name="..." found by a plain search of the text; runs to the next double quote.
std::optional<QByteArray> attributeValue(const QByteArray &text, const char *name)
{
    // With the equals sign and the quote in the key, a search for "stroke" does not stop at
    // stroke-width="2".
    const QByteArray key = QByteArray(name) + "=\"";
    const char *found = DaStrFind(text.constData(), key.constData());
    if (!found)
        return std::nullopt;
    const char *start = found + key.size();
    const char *end = std::strchr(start, '"');
    // Without a closing quote the value runs to the end of the text; either way it is cut to 255
    // characters.
    const qsizetype length = end ? end - start : qsizetype(std::strlen(start));
    return QByteArray(start, qMin(length, kAttributeCapacity - 1));
}

// One kind of element, found from a scan position; kept while it lies ahead of the scan.
struct ElementMatch
{
    const char *marker = nullptr;
    const char *start = nullptr; // where the marker was found; null when there is none ahead
    const char *end = nullptr;   // just past the "/>"
    QByteArray text;             // between the marker and "/>"
    bool searched = false;

    // Caches one search per kind of element, so the text is not searched again for a match that
    // still lies ahead. This relies on the scan position only moving forward: a kind that was not
    // found once is not looked for again.
    void findFrom(const char *scan)
    {
        if (searched && (!start || start >= scan))
            return; // the same search from here would find the same element
        searched = true;
        start = std::strstr(scan, marker);
        end = start ? DaParseOutBoundedStr(start, text, kElementCapacity, marker, "/>") : nullptr;
        // A marker with no "/>" after it counts as not found, which also ends the search for this
        // kind.
        if (!end) {
            start = nullptr;
            text.clear();
        }
    }
    bool found() const { return end != nullptr; }
    bool hasText() const { return found() && !text.isEmpty(); }
};

// Moves the cursor over white space, then tells whether a digit or a minus sign follows. A command
// letter or the closing quote ends the repetition.
bool anotherGroup(const char *&p)
{
    p = skipSpaces(p);
    return isDigit(*p) || *p == '-';
}

} // namespace

// Scans the extent of a number by hand and leaves the conversion to DaTextToDouble(). The cursor
// is written back only on success. A minus sign ends the number before it, so "10-5" reads as 10
// and then -5, and "3,4" reads as 3 and then 4.
double VectorImage::ParseFloat(const char *&cursor) const
{
    const char *p = cursor;
    if (*p == ' ')
        ++p;
    const char *start = p;
    if (*p == '-')
        ++p;
    // Checked before anything is consumed, so callers that loop over numbers cannot stand still on
    // a character that is no number.
    if (!isDigit(*p) && *p != '.')
        parseError(kFloatFunction, "%s: Parse error: a floating point number was expected:\n%s.", m_fileName,
                   quoted(cursor), "Unable to Parse error: a floating point number was expected.");
    while (isDigit(*p) || *p == '.')
        ++p;
    // An exponent is taken up to the next space or comma, so its sign does not start a new number:
    // in "1e-3,4" the first number is "1e-3" and the cursor ends at "4".
    if (*p == 'e') {
        while (*p && *p != ' ' && *p != ',')
            ++p;
    }
    // The conversion sees at most 255 characters, while the cursor still passes the whole number.
    const double value = DaTextToDouble(QByteArrayView(start, qMin<qsizetype>(p - start, kNumberCapacity - 1)));
    if (*p == ',')
        ++p;
    cursor = p;
    return value;
}

std::optional<QColor> VectorImage::ParseColor(const char *text) const
{
    if (DaStrEqual(text, "none"))
        return std::nullopt;
    if (text && std::strncmp(text, "rgb(", 4) == 0) {
        float components[3] = {0, 0, 0};
        const char *p = text + 4;
        const char *delimiters[3] = {",", ",", ")"};
        // Each component must be followed by its own delimiter: commas after the first two and the
        // bracket after the third. A null result means that this pattern was broken.
        for (int i = 0; i < 3; ++i) {
            p = DaParseOutNextFloat(p, components[i], delimiters[i]);
            if (!p)
                parseError(kColorFunction, "%s: Parse error: (r,g,b) expected.", m_fileName, quoted(text),
                           "Unable to Parse error: (r,g,b) expected.");
        }
        // Components are counted from 0 to 255 and clamped: 51 becomes 0.2, 300 becomes 1 and -5
        // becomes 0.
        auto unit = [](float v) { return qBound(0.0f, v / 255.0f, 1.0f); };
        return QColor::fromRgbF(unit(components[0]), unit(components[1]), unit(components[2]));
    }
    if (!text || text[0] != '#')
        parseError(kColorFunction, "%s: Parse error: '#' in front of 'FFFFFF'-like color was expected.\n%s", m_fileName,
                   quoted(text), "Unable to Parse error: '#' in front of 'FFFFFF'-like color was expected..");
    // Exactly seven characters, so the three pairs at offsets 1, 3 and 5 lie inside the text.
    if (std::strlen(text) != 7)
        parseError(kColorFunction, "%s: Parse error: '#FFFFFF'-like color was expected.\n%s", m_fileName, quoted(text),
                   "Unable to Parse error: '#FFFFFF'-like color was expected.");
    // Each pair is read like a two-character hexadecimal number: up to its first non-digit.
    auto pair = [](const char *digits) {
        // "80" gives 8 * 16 + 0 = 128, while "1G" stops at the G and gives 1. "#FF8000" is
        // therefore 255, 128, 0.
        int value = 0;
        for (int i = 0; i < 2; ++i) {
            const int c = std::tolower(static_cast<unsigned char>(digits[i]));
            const int digit = std::isdigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
            if (digit < 0)
                break;
            value = value * 16 + digit;
        }
        return value;
    };
    return QColor(pair(text + 1), pair(text + 3), pair(text + 5));
}

// Works in three passes: the elements become paths, then the view rectangle is set, then the
// picture is judged monochrome or not. An error in an element throws out of the first pass, so the
// view rectangle and the monochrome flag keep their earlier values.
void VectorImage::Parse(const QByteArray &source, const QString &cachePath)
{
    Q_UNUSED(cachePath)
    m_svgPaths.clear();
    // The text ends at its first zero byte.
    const QByteArray text(source.constData(), qsizetype(std::strlen(source.constData())));
    const char *const begin = text.constData();

    // Elements are looked for after the last "</pattern>" only.
    const char *scan = begin;
    // Stepping by one character moves the search past the tag just found. The scan then starts
    // inside the last "</pattern>", where the rest of that tag cannot match an element marker.
    for (const char *p = std::strstr(begin, "</pattern>"); p; p = std::strstr(p + 1, "</pattern>"))
        scan = p + 1;

    // A missing attribute leaves the path without a colour of its own, and prepareDrawing() then
    // gives it the running one. A malformed colour throws.
    auto colours = [this](svgPath &path, const QByteArray &attributes) {
        if (const auto fill = attributeValue(attributes, "fill"))
            path.setFillColor(ParseColor(fill->constData()));
        if (const auto stroke = attributeValue(attributes, "stroke"))
            path.setStrokeColor(ParseColor(stroke->constData()));
    };

    ElementMatch path{"<path"};
    ElementMatch polygon{"<polygon"};
    ElementMatch ellipse{"<ellipse"};
    // Takes one element per round, in text order, until no kind has a match ahead. Paths are later
    // drawn in the order they are appended here.
    for (;;) {
        path.findFrom(scan);
        polygon.findFrom(scan);
        ellipse.findFrom(scan);
        if (!path.found() && !polygon.found() && !ellipse.found())
            break;

        // Appended before the element is read, so an element that throws leaves an entry with an
        // empty outline behind.
        m_svgPaths.append(svgPath());
        const qsizetype index = m_svgPaths.size() - 1;
        QPainterPath outline;

        // The element whose "/>" comes first wins. With ends at 40 for the ellipse, 60 for the
        // path and 90 for the polygon, the ellipse is taken and the scan moves to 40; the next
        // round reuses the other two matches and takes the path. An ellipse with no text gives way
        // to any polygon or path that is found.
        const bool chooseEllipse = ellipse.hasText() && (!polygon.hasText() || ellipse.end < polygon.end)
            && (!path.hasText() || ellipse.end < path.end);
        const bool choosePolygon = !chooseEllipse && polygon.found() && (!path.found() || polygon.end < path.end);
        const ElementMatch &chosen = chooseEllipse ? ellipse : choosePolygon ? polygon : path.found() ? path : ellipse;
        scan = chosen.end;
        const QByteArray element = chosen.text;

        if (&chosen == &ellipse) {
            // For an ellipse the colours may stand anywhere in the element, unlike for the other
            // two kinds.
            colours(m_svgPaths[index], element);
            float values[4];
            const char *names[4] = {"cx", "cy", "rx", "ry"};
            const char *messages[4] = {"%s: Parse error: ellipse's cx was expected.\n%s",
                                       "%s: Parse error: ellipse's cy was expected.\n%s",
                                       "%s: Parse error: ellipse's rx was expected.\n%s",
                                       "%s: Parse error: ellipse's ry was expected.\n%s"};
            const char *reasons[4] = {"Unable to Parse error: ellipse's cx was expected..",
                                      "Unable to Parse error: ellipse's cy was expected..",
                                      "Unable to Parse error: ellipse's rx was expected..",
                                      "Unable to Parse error: ellipse's ry was expected.."};
            for (int i = 0; i < 4; ++i) {
                const auto value = attributeValue(element, names[i]);
                // An empty value is refused like a missing one, so each number is converted from
                // real text.
                if (!value || value->isEmpty())
                    parseError(kParseFunction, messages[i], m_fileName, quoted(element.constData()), reasons[i]);
                values[i] = float(DaTextToDouble(*value));
            }
            const float cx = values[0], cy = values[1], rx = values[2], ry = values[3];
            // Centre and radii become a bounding box: cx 10, cy 20, rx 5, ry 3 give the rectangle
            // (5, 17, 10, 6).
            outline.addEllipse(QRectF(cx - rx, cy - ry, 2 * rx, 2 * ry));
        } else {
            const bool isPolygon = &chosen == &polygon;
            const QByteArray name = isPolygon ? QByteArray("points") : QByteArray("d");
            // The leading separator keeps the search for d=" from matching the end of id=".
            const QByteArray afterSpace = ' ' + name + "=\"";
            const QByteArray afterLineFeed = '\n' + name + "=\"";
            qsizetype marker = element.indexOf(afterSpace);
            if (marker < 0)
                marker = element.indexOf(afterLineFeed);
            // Colours are read from the text before the data attribute only.
            const QByteArray attributes = element.left(qMin(marker < 0 ? element.size() : marker, kAttributeCapacity - 1));
            colours(m_svgPaths[index], attributes);
            // Without a data attribute the outline stays empty; the entry remains in the list, and
            // drawing passes over it.
            if (marker >= 0) {
                // Both markers have the same length, so one size serves for either: 4 characters
                // for d and 9 for points.
                const char *data = element.constData() + marker + afterSpace.size();
                outline = isPolygon ? parsePolygonData(data) : parsePathData(data);
            }
        }
        m_svgPaths[index].setCgPath(outline);
    }

    // The view rectangle: the viewBox, or the box around every outline and the origin.
    bool haveViewBox = false;
    // The whole text is searched, so the first viewBox in it counts, whichever element carries it.
    if (const auto viewBox = attributeValue(text, "viewBox")) {
        double numbers[4];
        int count = 0;
        const char *p = viewBox->constData();
        QByteArray token;
        // Stops at four numbers, at the end of the value or at an empty token. "0 0 24 24" gives a
        // 24 x 24 view; a value with only three numbers is dropped and the box around the outlines
        // is used.
        while (count < 4 && p) {
            p = DaParseOutNextToken(p, token, 64, " \t\r\n,");
            if (token.isEmpty())
                break;
            numbers[count++] = DaTextToDouble(token);
        }
        if (count == 4) {
            m_viewRect = QRectF(numbers[0], numbers[1], numbers[2], numbers[3]);
            haveViewBox = true;
        }
    }
    if (!haveViewBox) {
        // Starting from zero is what includes the origin: a single outline from (10, 10) to (30,
        // 40) gives the rectangle (0, 0, 30, 40).
        double left = 0, top = 0, right = 0, bottom = 0;
        for (const svgPath &p : std::as_const(m_svgPaths)) {
            if (p.cgPath().elementCount() == 0)
                continue;
            const QRectF box = p.cgPath().boundingRect();
            left = qMin(left, box.left());
            top = qMin(top, box.top());
            right = qMax(right, box.right());
            bottom = qMax(bottom, box.bottom());
        }
        m_viewRect = QRectF(QPointF(left, top), QPointF(right, bottom));
    }

    // Monochrome unless two paths have different fill colours of their own.
    m_isMonochrome = true;
    // Fills of red, none and red stay monochrome, while red and blue do not; stroke colours are
    // not compared. For a monochrome picture prepareDrawing() ignores the paths' own colours and
    // uses the picture's.
    std::optional<QColor> firstFill;
    for (const svgPath &p : std::as_const(m_svgPaths)) {
        if (!p.fillColor())
            continue;
        if (!firstFill) {
            firstFill = p.fillColor();
        } else if (*firstFill != *p.fillColor()) {
            m_isMonochrome = false;
            break;
        }
    }
}

QPainterPath VectorImage::parsePolygonData(const char *data) const
{
    QPainterPath outline;
    const char *p = data;
    // Reads coordinate pairs up to the closing quote, the first as the start and the rest as
    // lines. An odd count of numbers throws, because ParseFloat() then meets the quote where y
    // should be.
    for (bool first = true;; first = false) {
        p = skipSpaces(p);
        if (*p == '"' || *p == 0)
            break;
        const double x = ParseFloat(p);
        const double y = ParseFloat(p);
        if (first)
            outline.moveTo(x, y);
        else
            outline.lineTo(x, y);
    }
    outline.closeSubpath();
    return outline;
}

// Walks the data one command letter at a time. The lambdas share the cursor, the current point and
// the last control point, so each command only says what one group of its numbers does.
QPainterPath VectorImage::parsePathData(const char *data) const
{
    QPainterPath outline;
    QPointF current(0, 0);
    QPointF lastControl(0, 0);
    bool closed = false;
    const char *p = data;
    for (;;) {
        p = skipSpaces(p);
        if (*p == '"' || *p == 0)
            break;
        const char command = *p++;
        // A lower-case letter makes its coordinates offsets from the current point.
        const bool relative = std::islower(static_cast<unsigned char>(command)) != 0;
        auto point = [&](const QPointF &origin) {
            // Two statements fix the order: x has to be read before y, and the order in which call
            // arguments are evaluated is not specified.
            const double x = ParseFloat(p);
            const double y = ParseFloat(p);
            return relative ? origin + QPointF(x, y) : QPointF(x, y);
        };
        // A command takes one group of numbers, and again while more numbers follow.
        auto eachGroup = [&](auto &&group) {
            // The group runs before the test, so a command without numbers throws in ParseFloat().
            // In "L1,2 3,4 Z" the group runs twice and stops at the Z.
            do {
                group();
            } while (anotherGroup(p));
        };
        // A curve from the current point: its second control point and its end come next.
        auto curveTo = [&](QPointF control1, QPointF origin) {
            // The origin is passed by value because the current point changes here, while both
            // points are measured from where the curve began.
            const QPointF control2 = point(origin);
            current = point(origin);
            outline.cubicTo(control1, control2, current);
            lastControl = control2;
        };
        switch (command) {
        case 'M':
        case 'm':
            eachGroup([&] {
                current = point(current);
                outline.moveTo(current);
            });
            break;
        case 'L':
        case 'l':
            eachGroup([&] {
                current = point(current);
                outline.lineTo(current);
            });
            break;
        case 'H':
        case 'h':
            eachGroup([&] {
                const double x = ParseFloat(p);
                current.setX(relative ? current.x() + x : x);
                outline.lineTo(current);
            });
            break;
        case 'V':
        case 'v':
            eachGroup([&] {
                const double y = ParseFloat(p);
                current.setY(relative ? current.y() + y : y);
                outline.lineTo(current);
            });
            break;
        case 'C':
        case 'c':
            eachGroup([&] {
                const QPointF origin = current;
                const QPointF control1 = point(origin);
                curveTo(control1, origin);
            });
            break;
        case 'S':
        case 's':
            // The first control point mirrors the previous curve's second one through the current
            // point: with the current point (10, 10) and the control point (8, 6) it is (12, 14).
            eachGroup([&] { curveTo(2 * current - lastControl, current); });
            break;
        case 'Z':
        case 'z':
            outline.closeSubpath();
            closed = true;
            break;
        case 'A':
        case 'a':
            QZ_LOG(lcVectorArt) << QStringLiteral("Unknown 'Arc' command... Skip.");
            eachGroup([&] {
                // The seven numbers of each arc are read and dropped to bring the cursor to the
                // next command; no segment is added and the current point stays.
                for (int i = 0; i < 7; ++i)
                    ParseFloat(p);
            });
            break;
        default: {
            const QByteArray name = m_fileName.toUtf8();
            // Any letter not handled above ends here, Q and T included, as does a stray character.
            // The exception leaves Parse(), and Load() answers it with false.
            DaLog('E', kSourceFile, kParseFunction,
                  QString::asprintf("%s: Unknown command: %c\n%s", name.constData(), command, quoted(data).constData()));
            throw VectorParseError(QStringLiteral("Unable to Parse command."));
        }
        }
    }
    // Data without a Z gets its last sub-path closed here.
    if (!closed)
        outline.closeSubpath();
    return outline;
}

} // namespace qz

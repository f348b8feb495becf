/*
 * Turns colours into text for a settings map and back again. Reading looks up the suffixed key,
 * then the plain one, and hands the text to the parser, which drives a small scanner over it token
 * by token. The scanner's position is the only state shared between those steps, so the prefix,
 * numbers and commas must be requested in the order they are written.
 */
#include "engine/settings/RGBAColorString.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace qz {

namespace {

// A scanner over the text in the manner of the platform's: white space is skipped before each token,
// and a token that does not match leaves the position where it was.
class Scanner
{
public:
    // Keeps a reference to the text, not a copy, so the text must outlive the scanner.
    explicit Scanner(const QString &text) : m_text(text) {}

    bool accept(QStringView literal)
    {
        skipSpace();
        // Case is ignored, so "rgba:" is accepted as well as "RGBA:".
        if (QStringView(m_text).mid(m_pos).startsWith(literal, Qt::CaseInsensitive)) {
            m_pos += literal.size();
            return true;
        }
        return false;
    }

    // A decimal number: optional sign, digits with an optional fraction, optional exponent.
    bool readNumber(float &value)
    {
        skipSpace();
        qsizetype i = m_pos;
        std::string number;
        if (i < m_text.size() && (m_text.at(i) == u'+' || m_text.at(i) == u'-')) {
            // A plus sign is consumed but not copied, because std::from_chars rejects a leading
            // "+".
            if (m_text.at(i) == u'-')
                number += '-';
            ++i;
        }
        const qsizetype digitsStart = i;
        qsizetype digits = 0;
        while (i < m_text.size() && isDigit(m_text.at(i))) {
            number += char(m_text.at(i).unicode());
            ++i;
            ++digits;
        }
        if (i < m_text.size() && m_text.at(i) == u'.') {
            number += '.';
            ++i;
            while (i < m_text.size() && isDigit(m_text.at(i))) {
                number += char(m_text.at(i).unicode());
                ++i;
                ++digits;
            }
        }
        // At least one digit is needed on either side of the point: ".5" and "5." pass, "-" and
        // "." do not. Returning here leaves m_pos before the sign.
        if (digits == 0 || i == digitsStart)
            return false;
        if (i < m_text.size() && (m_text.at(i) == u'e' || m_text.at(i) == u'E')) {
            qsizetype j = i + 1;
            std::string exponent = "e";
            if (j < m_text.size() && (m_text.at(j) == u'+' || m_text.at(j) == u'-'))
                exponent += char(m_text.at(j++).unicode());
            qsizetype exponentDigits = 0;
            while (j < m_text.size() && isDigit(m_text.at(j))) {
                exponent += char(m_text.at(j++).unicode());
                ++exponentDigits;
            }
            // An exponent counts only if it has digits. For "2e," the number is 2 and scanning
            // resumes at the "e".
            if (exponentDigits > 0) {
                number += exponent;
                i = j;
            }
        }
        double parsed = 0.0;
        const auto result = std::from_chars(number.data(), number.data() + number.size(), parsed);
        if (result.ec == std::errc::result_out_of_range)
            parsed = number.front() == '-' ? -std::numeric_limits<double>::infinity()
                                           : std::numeric_limits<double>::infinity();
        else if (result.ec != std::errc())
            return false;
        value = float(parsed);
        m_pos = i;
        return true;
    }

private:
    // Only ASCII digits match, which keeps the narrowing to char lossless; QChar::isDigit would
    // also admit other scripts' digits.
    static bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

    void skipSpace()
    {
        while (m_pos < m_text.size()
               && (m_text.at(m_pos) == u' ' || m_text.at(m_pos) == u'\t' || m_text.at(m_pos) == u'\n'
                   || m_text.at(m_pos) == u'\r'))
            ++m_pos;
    }

    const QString &m_text;
    qsizetype m_pos = 0;
};

} // namespace

QString RGBAColorString::keyFor(const QString &colorName)
{
    return colorName + QStringLiteral("RGBA");
}

QString RGBAColorString::format(const qz::RgbaColor &color)
{
    // QString::asprintf formats numbers itself, without the C or Qt locale.
    return QString::asprintf("RGBA:%f,%f,%f,%f", color.red(), color.green(), color.blue(), color.alpha());
}

qz::RgbaColor RGBAColorString::parse(const QString &text)
{
    Scanner scanner(text);
    float channels[4] = {0, 0, 0, 0};
    scanner.accept(u"RGBA:");
    // The first failure ends the loop, so later channels keep their zeros. "RGBA:1,0.5" gives red
    // 1, green 0.5, blue 0 and alpha 0: a missing alpha means transparent, not opaque.
    bool readable = scanner.readNumber(channels[0]);
    for (int i = 1; i < 4 && readable; ++i) {
        scanner.accept(u",");
        readable = scanner.readNumber(channels[i]);
    }
    return qz::RgbaColor::rgb(channels[0], channels[1], channels[2], channels[3]);
}

std::optional<qz::RgbaColor> RGBAColorString::read(const QString &colorName, const QVariantMap &settings)
{
    auto it = settings.constFind(keyFor(colorName));
    if (it == settings.cend())
        it = settings.constFind(colorName);
    // A suffixed key holding something other than text ends the lookup; the plain key is tried
    // only when the suffixed one is absent.
    if (it == settings.cend() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return parse(it->toString());
}

} // namespace qz

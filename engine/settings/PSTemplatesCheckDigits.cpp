/*
 * Tests the check digit of 13-digit and 10-character numbers by a weighted digit sum, after
 * dropping hyphens and blanks; a wrong length or a stray character makes the number invalid.
 */
#include "engine/settings/PSTemplates.h"

namespace qz {

namespace {

// The characters of the number without the hyphens and blanks that group them.
QString compact(const QString &number)
{
    QString digits;
    for (const QChar c : number) {
        if (c != QLatin1Char('-') && c != QLatin1Char(' '))
            digits.append(c);
    }
    return digits;
}

// Narrower than QChar::isDigit, which also takes digits of other scripts, whose code minus '0' is
// not their value.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

bool is_EAN13_valid(const QString &number)
{
    const QString digits = compact(number);
    if (digits.size() != 13)
        return false;
    int sum = 0;
    for (int i = 0; i < 13; ++i) {
        if (!isAsciiDigit(digits.at(i)))
            return false;
        sum += (digits.at(i).unicode() - '0') * (i % 2 == 0 ? 1 : 3);
    }
    return sum % 10 == 0;
}

bool is_isbn10_valid(const QString &number)
{
    const QString digits = compact(number);
    if (digits.size() != 10)
        return false;
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        const QChar c = digits.at(i);
        int value;
        if (isAsciiDigit(c))
            value = c.unicode() - '0';
        else if (i == 9 && (c == QLatin1Char('X') || c == QLatin1Char('x')))
            value = 10;
        else
            return false;
        // Weights fall from 10 to 1: 0-306-40615-2 sums to 0+27+0+42+24+0+24+3+10+2 = 132, which
        // is 11 * 12, so it passes.
        sum += value * (10 - i);
    }
    return sum % 11 == 0;
}

} // namespace qz

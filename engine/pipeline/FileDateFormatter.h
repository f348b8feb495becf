#pragma once

// Formats the dates of input records as the user reads them: a date part and a time part, each in
// one of the locale's styles, in the local time zone. The filter keeps two of them (the date alone
// in medium style, the time alone in short style) and every record of a scan uses those.
//
//     const qz::FileDateFormatter date(qz::FileDateFormatter::Medium, qz::FileDateFormatter::NoStyle);
//     date.stringFromDate(modified);          // "Dec 13, 2026" in an English (US) locale
//
// A formatter is a value: copying it copies its styles and locale; it is safe to use from several
// threads at once.

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace qz {

class FileDateFormatter
{
public:
    enum Style { NoStyle, Short, Medium, Long };

    FileDateFormatter(Style dateStyle, Style timeStyle, const QLocale &locale = QLocale());

    Style dateStyle() const { return m_dateStyle; }
    Style timeStyle() const { return m_timeStyle; }
    QLocale locale() const { return m_locale; }

    // The date in local time; both parts joined by a space; empty for an invalid date.
    QString stringFromDate(const QDateTime &date) const;

    // The locale's pattern of a style ("MMM d, yyyy" for a medium date in English (US)).
    static QString datePattern(const QLocale &locale, Style style);
    static QString timePattern(const QLocale &locale, Style style);

private:
    Style m_dateStyle;
    Style m_timeStyle;
    QLocale m_locale;
    QString m_datePattern;
    QString m_timePattern;
};

} // namespace qz

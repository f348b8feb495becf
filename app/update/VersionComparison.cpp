/*
 * Orders two version strings by cutting each into runs and letting the first unequal pair decide.
 * compareVersions cuts both with runsOf, walks the pairs, and looks at the longer list's next run
 * when all the common ones tie. The runs are views into the caller's strings, so those strings
 * must outlive both lists.
 */
#include "app/update/VersionComparison.h"

#include <QList>
#include <QStringView>

namespace qz::shell {

namespace {

enum class RunKind { Digits, Letters, Separator };

struct Run {
    RunKind kind;
    QStringView text;
};

RunKind kindOf(QChar c)
{
    if (c.isDigit())
        return RunKind::Digits;
    if (c.isLetter())
        return RunKind::Letters;
    return RunKind::Separator;
}

QList<Run> runsOf(const QString &version)
{
    QList<Run> runs;
    qsizetype start = 0;
    // The loop goes one past the last character so that the last run is closed too; an empty
    // version gives no runs. "2.1b1" becomes 2 . 1 b 1.
    for (qsizetype i = 1; i <= version.size(); ++i) {
        const RunKind kind = kindOf(version.at(start));
        // A separator is a run of its own; digits and letters run on while the kind stays.
        if (i < version.size() && kind != RunKind::Separator && kindOf(version.at(i)) == kind)
            continue;
        runs.append({kind, QStringView(version).mid(start, i - start)});
        start = i;
    }
    return runs;
}

// Digit runs as numbers of any length: leading zeros dropped, then the longer is larger.
int compareNumbers(QStringView a, QStringView b)
{
    // One digit is left standing, so "000" and "0" compare equal.
    while (a.size() > 1 && a.front() == u'0')
        a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.mid(1);
    // With leading zeros gone, more digits mean a larger number ("10" over "9"), and no conversion
    // can overflow.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

int compareVersions(const QString &a, const QString &b)
{
    const QList<Run> runsA = runsOf(a);
    const QList<Run> runsB = runsOf(b);
    const qsizetype common = qMin(runsA.size(), runsB.size());
    for (qsizetype i = 0; i < common; ++i) {
        const Run &x = runsA.at(i);
        const Run &y = runsB.at(i);
        if (x.kind == y.kind) {
            // Stays 0 for two separators, so "1-2" equals "1.2".
            int order = 0;
            if (x.kind == RunKind::Digits)
                order = compareNumbers(x.text, y.text);
            else if (x.kind == RunKind::Letters)
                order = x.text.compare(y.text);
            if (order != 0)
                return sign(order);
            continue;
        }
        if (x.kind == RunKind::Letters)
            return -1;
        if (y.kind == RunKind::Letters)
            return 1;
        // A number against a separator: the number is newer.
        return x.kind == RunKind::Digits ? 1 : -1;
    }
    if (runsA.size() == runsB.size())
        return 0;
    const bool aLonger = runsA.size() > runsB.size();
    const Run &next = aLonger ? runsA.at(common) : runsB.at(common);
    // "2.1b1" against "2.1" ties on three runs; the next is "b", which gives -1.
    const int longerIsNewer = next.kind == RunKind::Letters ? -1 : 1;
    return aLonger ? longerIsNewer : -longerIsNewer;
}

} // namespace qz::shell

#include "engine/pipeline/RunAccount.h"

#include <QCoreApplication>

namespace qz {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("RunAccount", text);
}

} // namespace

void RunAccount::clear()
{
    m_entries.clear();
    startInput(QString());
    m_open = false;
}

void RunAccount::startInput(const QString &path)
{
    m_open = true;
    m_path = path;
    m_failure.clear();
    m_damage.clear();
    m_unmarked.clear();
    m_kept = false;
    m_keptReason.clear();
    m_written = false;
}

void RunAccount::noteFailure(Reason reason, const QString &detail)
{
    if (!m_open || !m_failure.isEmpty())
        return;
    m_failure = detail.isEmpty() ? reasonText(reason) : reasonText(reason) + QStringLiteral(": ") + detail;
}

void RunAccount::noteDamage(const QString &detail)
{
    if (m_open && !m_damage.contains(detail))
        m_damage.append(detail);
}

void RunAccount::noteUnmarked(const QString &detail)
{
    if (m_open && !m_unmarked.contains(detail))
        m_unmarked.append(detail);
}

void RunAccount::noteKept()
{
    // The input's own output comes first: a copy kept after it was written changes nothing.
    if (m_open && !m_written) {
        m_kept = true;
        m_keptReason.clear();
    }
}

void RunAccount::noteKeptBecause(const QString &why)
{
    if (m_open && !m_written) {
        m_kept = true;
        m_keptReason = why;
    }
}

void RunAccount::noteWritten()
{
    m_written = m_open;
}

bool RunAccount::inputFailed() const
{
    return m_open && !m_failure.isEmpty();
}

void RunAccount::finishInput()
{
    if (!m_open)
        return;
    Entry entry;
    entry.path = m_path;
    if (!m_failure.isEmpty()) {
        entry.outcome = Outcome::Failed;
        entry.reason = m_failure;
    } else if (m_kept) {
        // The earlier output stays, whatever copies of the new one were written beside it.
        entry.outcome = Outcome::Kept;
        entry.keptByChoice = m_keptReason.isEmpty();
        entry.reason = entry.keptByChoice ? tr("an output of that name exists and was kept") : m_keptReason;
    } else if (m_written) {
        QStringList notes;
        if (!m_damage.isEmpty()) {
            entry.outcome = Outcome::Damaged;
            notes << m_damage;
        }
        if (!m_unmarked.isEmpty()) {
            if (entry.outcome == Outcome::Written)
                entry.outcome = Outcome::Unmarked;
            for (const QString &note : std::as_const(m_unmarked))
                notes << tr("not marked: %1").arg(note);
        }
        entry.reason = notes.join(QStringLiteral("; "));
    } else {
        entry.outcome = Outcome::Failed;
        entry.reason = tr("no output was written");
    }
    m_entries.append(entry);
    m_open = false;
}

void RunAccount::dropInput()
{
    if (!m_open)
        return;
    if (!m_failure.isEmpty() || m_written) {
        finishInput();
        return;
    }
    m_open = false;
}

QList<RunAccount::Entry> RunAccount::problems() const
{
    QList<Entry> list;
    for (const Entry &entry : m_entries) {
        if (entry.outcome != Outcome::Written)
            list.append(entry);
    }
    return list;
}

int RunAccount::count(Outcome outcome) const
{
    int n = 0;
    for (const Entry &entry : m_entries)
        n += entry.outcome == outcome ? 1 : 0;
    return n;
}

int RunAccount::written() const
{
    return count(Outcome::Written) + count(Outcome::Damaged) + count(Outcome::Unmarked);
}

bool RunAccount::hasProblems() const
{
    return written() != reached();
}

bool RunAccount::onlyWrittenOrKeptByChoice() const
{
    for (const Entry &entry : m_entries) {
        if (entry.outcome != Outcome::Written && !(entry.outcome == Outcome::Kept && entry.keptByChoice))
            return false;
    }
    return true;
}

QString RunAccount::countsText(qint64 inputs) const
{
    QString text = tr("%1 of %2 written").arg(written()).arg(inputs);
    const auto add = [&text](int n, const char *words) {
        if (n > 0)
            text += QStringLiteral(", ") + tr(words).arg(n);
    };
    add(count(Outcome::Failed), "%1 failed");
    add(count(Outcome::Damaged), "%1 damaged");
    add(count(Outcome::Unmarked), "%1 not fully marked");
    add(count(Outcome::Kept), "%1 not replaced");
    add(int(qMax<qint64>(0, inputs - reached())), "%1 not processed");
    return text;
}

QString RunAccount::outcomeText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Written:
        return tr("Written");
    case Outcome::Damaged:
        return tr("Damaged");
    case Outcome::Unmarked:
        return tr("Not fully marked");
    case Outcome::Kept:
        return tr("Not replaced");
    case Outcome::Failed:
        break;
    }
    return tr("Failed");
}

QString RunAccount::reasonText(Reason reason)
{
    switch (reason) {
    case Reason::CannotRead:
        return tr("cannot be read");
    case Reason::UnsupportedType:
        return tr("unsupported type");
    case Reason::Refused:
        return tr("refused");
    case Reason::CannotProcess:
        return tr("cannot be processed");
    case Reason::WriteFailed:
        return tr("write failed");
    case Reason::HiddenTextFailed:
        return tr("hidden text failed");
    case Reason::NoRoom:
        return tr("no room for the watermark");
    case Reason::MissingGraphic:
        break;
    }
    return tr("watermark graphic missing");
}

QString RunAccount::historyText(qint64 inputs) const
{
    QString text = QStringLiteral("\t%1\n").arg(countsText(inputs));
    for (const Entry &entry : problems())
        text += QStringLiteral("\t\t%1:\t%2\t%3\n").arg(outcomeText(entry.outcome), entry.path, entry.reason);
    return text;
}

} // namespace qz

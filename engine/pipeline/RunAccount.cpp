/*
 * Gathers notes about one open input at a time, turns them into a single entry, and derives the
 * run's counts and texts from the list of entries. startInput resets the notes and opens the
 * input, notes take effect only while it is open, and finishInput or dropInput closes it. A
 * failure noted outside a part, or inside one before anything was written or kept, fails the
 * input; later ones inside a part are counted beside its output. The counts are worked out from
 * the entries on each call, so an input still open is in none of them.
 */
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
    // startInput resets every note of an input but also opens one, so m_open must be set back to
    // false after it; otherwise a following finishInput would add a failed entry with an empty
    // path.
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
    m_part.reset();
    m_partFailures.clear();
    m_copiesFailed = 0;
    m_thumbnailsFailed = 0;
}

void RunAccount::noteFailure(Reason reason, const QString &detail)
{
    if (!m_open || !m_failure.isEmpty())
        return;
    const QString text = detail.isEmpty() ? reasonText(reason) : reasonText(reason) + QStringLiteral(": ") + detail;
    if (m_part && (m_written || m_kept)) {
        // The output stays written (or kept); the part is counted on its own, once.
        if (!m_partFailed) {
            // A copy that notes two failures between beginPart and endPart adds 1 to
            // m_copiesFailed and leaves only its first text.
            m_partFailed = true;
            (*m_part == Part::Copy ? m_copiesFailed : m_thumbnailsFailed) += 1;
            m_partFailures.append(text);
        }
        return;
    }
    m_failure = text;
}

void RunAccount::beginPart(Part part)
{
    if (m_open) {
        m_part = part;
        m_partFailed = false;
    }
}

void RunAccount::endPart()
{
    m_part.reset();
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
        // The empty reason is how finishInput recognises the user's choice, so one left by an
        // earlier noteKeptBecause has to go.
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
    // m_kept is left alone: when a copy is written after the output was kept, both flags are set
    // and finishInput tests m_kept first.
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
    // A failure outranks all other notes: an input that was written and then failed is entered as
    // Failed, and its part counts stay 0 in the entry.
    if (!m_failure.isEmpty()) {
        entry.outcome = Outcome::Failed;
        entry.reason = m_failure;
    } else if (m_kept) {
        // The earlier output stays, whatever copies of the new one were written beside it.
        entry.outcome = Outcome::Kept;
        entry.keptByChoice = m_keptReason.isEmpty();
        entry.reason = entry.keptByChoice ? tr("an output of that name exists and was kept") : m_keptReason;
        entry.copiesFailed = m_copiesFailed;
        entry.thumbnailsFailed = m_thumbnailsFailed;
        for (const QString &part : std::as_const(m_partFailures))
            entry.reason += QStringLiteral("; ") + part;
    } else if (m_written) {
        QStringList notes;
        if (!m_partFailures.isEmpty()) {
            entry.outcome = Outcome::PartFailed;
            entry.copiesFailed = m_copiesFailed;
            entry.thumbnailsFailed = m_thumbnailsFailed;
            notes << m_partFailures;
        }
        // Damage replaces PartFailed as the outcome, but the part counts and texts stay. With one
        // failed copy and one damage note the entry is Damaged, copiesFailed is 1 and the reason
        // holds both texts, the copy's first.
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
    // An input that was only kept, with nothing written or failed, also leaves no entry here.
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
    // These four outcomes exclude each other within an entry, so the sum counts no input twice.
    return count(Outcome::Written) + count(Outcome::Damaged) + count(Outcome::Unmarked) + count(Outcome::PartFailed);
}

int RunAccount::partsFailed() const
{
    int n = 0;
    for (const Entry &entry : m_entries)
        n += entry.copiesFailed + entry.thumbnailsFailed;
    return n;
}

bool RunAccount::hasProblems() const
{
    // A kept output counts as a problem here, even one kept by choice: 3 entries with one Kept
    // give written() 2 against reached() 3.
    return written() != reached() || partsFailed() > 0;
}

bool RunAccount::onlyWrittenOrKeptByChoice() const
{
    for (const Entry &entry : m_entries) {
        if (entry.outcome != Outcome::Written && !(entry.outcome == Outcome::Kept && entry.keptByChoice))
            return false;
        // An entry of an accepted outcome can still carry failed parts, for example an output kept
        // by choice whose thumbnail failed.
        if (entry.copiesFailed + entry.thumbnailsFailed > 0)
            return false;
    }
    return true;
}

QString RunAccount::countsText(qint64 inputs) const
{
    QString text = tr("%1 of %2 written").arg(written()).arg(inputs);
    // PartFailed gets no count of its own in the text; such inputs are in the written count and
    // show through their failed copies and thumbnails.
    const auto add = [&text](int n, const char *words) {
        if (n > 0)
            text += QStringLiteral(", ") + tr(words).arg(n);
    };
    add(count(Outcome::Failed), "%1 failed");
    add(count(Outcome::Damaged), "%1 damaged");
    add(count(Outcome::Unmarked), "%1 not fully marked");
    add(count(Outcome::Kept), "%1 not replaced");
    int copies = 0;
    int thumbnails = 0;
    for (const Entry &entry : m_entries) {
        copies += entry.copiesFailed;
        thumbnails += entry.thumbnailsFailed;
    }
    add(copies, copies == 1 ? "%1 copy failed" : "%1 copies failed");
    add(thumbnails, thumbnails == 1 ? "%1 thumbnail failed" : "%1 thumbnails failed");
    // Inputs without an entry: 6 asked for and 5 reached give "1 not processed". The lower limit
    // of 0 covers a run with more entries than `inputs`.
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
    case Outcome::PartFailed:
        return tr("Written, part failed");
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
    // The three texts are filled in by one arg call, so a "%1" inside a path or reason is not
    // taken for a placeholder.
    for (const Entry &entry : problems())
        text += QStringLiteral("\t\t%1:\t%2\t%3\n").arg(outcomeText(entry.outcome), entry.path, entry.reason);
    return text;
}

} // namespace qz
